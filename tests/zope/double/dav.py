"""WebDAV: HEAD, OPTIONS, TRACE, PROPFIND, PUT, DELETE, MKCOL, LOCK and
UNLOCK, and the GET of manage_DAVget by kind.

As a real Zope 5.13 answers them (/work/shared/ZOPE-KINDS.md sections b, c,
d and e, re-checked against a running Zope 5.13), from webdav/Resource.py,
webdav/Collection.py, webdav/NullResource.py, OFS/LockItem.py and each
kind's PUT.
"""

import html
import mimetypes
import random
import re
import time
from urllib.parse import quote, unquote, urlsplit

from .answers import Answer, http_date, with_charset, zope_headers
from .constants import FORM_MEMORY_LIMIT
from .dtml_template import Template
from .errors import HTTPError, ParseError, ServerFault, Unauthorized, bad_request, not_found
from .kinds import DEFAULT_BINDS, decode_pt_body, pt_content_type, pt_write, ps_write, ps_read, pt_read
from .objects import Null, ZObj, guess_content_type
from .tree import Node, new_etag

# The verbs answered here.  COPY and PROPPATCH are not: the double
# publishes those paths as for GET.
DAV_VERBS = ('PUT', 'LOCK', 'UNLOCK', 'HEAD', 'OPTIONS', 'TRACE', 'DELETE', 'MKCOL', 'PROPFIND', 'MOVE')

# As webdav/Resource.py __http_methods__, what OPTIONS allows.
HTTP_METHODS = ('GET', 'HEAD', 'POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE', 'PROPFIND', 'PROPPATCH',
                'MKCOL', 'COPY', 'MOVE', 'LOCK', 'UNLOCK')

# As OFS/LockItem.py DEFAULTTIMEOUT: twelve minutes.
DEFAULT_TIMEOUT = 12 * 60


class Lock:
    def __init__(self, token, user, owner, depth, timeout):
        self.token = token
        self.user = user          # who took it: the control interface may name another user
        self.owner = owner        # the lockinfo's owner element, as sent
        self.depth = depth
        self.timeout = timeout
        self.modified = time.time()

    def set_timeout(self, seconds):
        # As OFS/LockItem.py setTimeout: the new timeout counts from now.
        self.timeout = seconds
        self.modified = time.time()

    def valid(self):
        # As OFS/LockItem.py isValid.
        return self.modified + self.timeout > time.time()


def new_token():
    # As OFS/LockItem.py generateLockToken.
    return 'opaquelocktoken:%s-%s-00105A989226:%.3f' % (random.random(), random.random(), time.time())


def lock_xml(lock):
    # As webdav/davcmds.py Lock.apply and LockItem.asXML; the owner comes
    # back as a Python bytes repr (b'Quillet'), as Zope 5.13 sends it.
    return ('<?xml version="1.0" encoding="utf-8" ?>\n<d:prop xmlns:d="DAV:">\n <d:lockdiscovery>\n'
            '   <d:activelock>\n  <d:locktype><d:write/></d:locktype>\n'
            '  <d:lockscope><d:exclusive/></d:lockscope>\n  <d:depth>%s</d:depth>\n'
            '  <d:owner>%r</d:owner>\n  <d:timeout>Second-%d</d:timeout>\n  <d:locktoken>\n'
            '   <d:href>%s</d:href>\n  </d:locktoken>\n </d:activelock>\n\n </d:lockdiscovery>\n</d:prop>'
            % (lock.depth, lock.owner.encode('utf-8'), lock.timeout, lock.token))


def accept_ranges(node):
    # Files answer WebDAV requests with "Accept-Ranges: bytes", every other
    # kind with "none" (seen on a real Zope 5.13).
    return 'bytes' if node.is_file else 'none'


def dav_init(node):
    """As Resource.dav__init and Collection.dav__init: http__etag() makes
    the object's ETag on its first WebDAV request, a change that moves its
    modification time (ZOPE-KINDS.md e).  Called once a request succeeds:
    a failed one is rolled back with its transaction."""
    if node.etag is None:
        node.etag = new_etag()


def dav_answer(status, target, request, body=b'', content_type=None):
    """An answer as dav__init heads it: Accept-Ranges for a resource (a
    NullResource too); for a folder asked without the trailing slash,
    Content-Location with it."""
    a = Answer(status, body, content_type)
    if isinstance(target, Null):
        a.headers.append(('Accept-Ranges', 'none'))
    elif not target.folderish:
        a.headers.append(('Accept-Ranges', accept_ranges(target)))
    elif not request.path.endswith('/'):
        segments = [s for s in request.path.split('/') if s]
        a.headers.append(('Content-Location', '%s://%s%s/' % (
            request.scheme, request.host, ''.join('/' + quote(s) for s in segments))))
    return zope_headers(a)


def wrapped(env, node):
    """The node in the context of the folders above it, for acquisition."""
    above = []
    while node is not None:
        above.append(node)
        node = node.parent
    z = None
    for n in reversed(above):
        z = ZObj(n, z, env)
    return z


def check_form_body(request):
    """As ZPublisher/HTTPRequest.py processInputs: a PUT without a
    Content-Type is read as an urlencoded form before anything else, so an
    oversized body or a field name that is no UTF-8 fails (400)."""
    if request.method != 'PUT' or 'content-type' in request.headers:
        return
    body = request.body
    if len(body) > FORM_MEMORY_LIMIT:
        raise bad_request('form data processing requires too much memory')
    for field in body.split(b'&'):
        name = field.split(b'=', 1)[0]
        try:
            name.decode('utf-8')
        except UnicodeDecodeError as e:
            raise bad_request(str(e))


def _if_lists(header):
    """The If header's lists as (resource path or None, [tokens])."""
    out = []
    resource = None
    for m in re.finditer(r'<([^>]*)>\s*|\(([^)]*)\)\s*', header):
        if m.group(1) is not None and m.group(2) is None:
            resource = urlsplit(m.group(1)).path
            continue
        tokens = [unquote(t) for t in re.findall(r'<([^>]*)>', m.group(2))]
        out.append((resource, tokens))
    return out


def if_handler(request, node, url):
    """As webdav/Resource.py dav__simpleifhandler: a locked object takes no
    write without an If header (423); an If header whose list is tagged with
    this object's URL and names none of its tokens fails (412); any other If
    header gets past, also with a stale token."""
    header = request.headers.get('if')
    if node.lock is not None and not header:
        raise HTTPError(423, 'Resource is locked.')
    if not header:
        return
    tagged = found = False
    for resource, tokens in _if_lists(header):
        # Paths compare unquoted (urlbase and unquote on both sides).
        if resource is not None and unquote(resource).rstrip('/') != unquote(url).rstrip('/'):
            continue
        have = node.lock is not None and node.lock.token in tokens
        if resource is not None:
            tagged = True
        if have:
            found = tagged = True
            break
    if tagged and not found:
        raise HTTPError(412, 'Condition failed.')


def _limit(node, body):
    # As ZPublisher/HTTPRequest.py: REQUEST['BODY'] of more than the memory
    # limit fails; File.PUT reads BODYFILE and has no limit.
    if not node.is_file and len(body) > FORM_MEMORY_LIMIT:
        raise bad_request('data exceeds memory limit')


def store(node, request):
    """Each kind's PUT, the body already within its limit."""
    body = request.body
    if node.is_dtml:
        # As OFS/DTMLMethod.py PUT: the Content-Type is ignored; the text
        # must be UTF-8 and must parse, or nothing is stored (500).
        try:
            text = body.decode('utf-8')
            Template(text, node.id)
        except (UnicodeDecodeError, ParseError):
            raise ServerFault('not stored')
        node.source = text
    elif node.is_pt:
        # As ZopePageTemplate.PUT: the Content-Type is ignored, the type
        # sniffed from the text.
        node.content_type = pt_content_type(node, body)
        pt_write(node, decode_pt_body(body))
    elif node.is_ps:
        # As PythonScript.PUT -> write(): the header lines set the title.
        try:
            text = body.decode('utf-8')
        except UnicodeDecodeError:
            raise ServerFault('not stored')
        if node.source is None:
            node.source, node.params, node.binds = '', '', dict(DEFAULT_BINDS)
        ps_write(node, text)
    elif node.is_file:
        # As OFS/Image.py File.PUT: the request's type, else the old one;
        # an id with a known extension wins over both.
        ctype = request.headers.get('content-type') or node.content_type
        node.content_type = guess_content_type(node.id, body, ctype)
        node.data = body
        node.size = len(body)
    else:
        raise HTTPError(405, 'Method not supported for this resource.')


def put_factory(name, ctype, body):
    # As webdav/NullResource.py _default_PUT_factory: a type sniffed from
    # the body when none is given or it is application/octet-stream.
    if not ctype or ctype.split(';')[0].strip().lower() == 'application/octet-stream':
        ctype = guess_content_type(name, body)
    major = ctype.split(';')[0].strip().lower()
    ext = name.rsplit('.', 1)[-1].lower() if '.' in name else ''
    if ext == 'dtml':
        return Node(name, 'DTML Document', source='')
    if ext in ('pt', 'zpt') or major in ('text/html', 'text/xml'):
        return Node(name, 'Page Template', source='', content_type='text/html')
    if major.startswith('image/'):
        return Node(name, 'Image', data=b'', size=0, content_type=major)
    return Node(name, 'File', data=b'', size=0, content_type=major)


def check_folder_lock(request, folder):
    """As NullResource.PUT and MKCOL: a new object goes into a locked
    folder only with an If header that gets past its lock (else Locked, an
    empty page); an If header needs a locked folder (else
    PreconditionFailed, an empty page)."""
    if folder.lock is not None:
        if not request.headers.get('if'):
            raise HTTPError(423, '')
        if_handler(request, folder, folder.url_path())
    elif request.headers.get('if'):
        raise HTTPError(412, '')


def put_new(double, request, env, null):
    folder = null.container.node
    check_folder_lock(request, folder)
    node = put_factory(null.name, request.headers.get('content-type'), request.body)
    _limit(node, request.body)
    store(node, request)
    folder.add(node)
    return dav_answer(201, node, request)


def lock(double, request, env, node, url):
    if request.body.strip():
        if node.lock is not None:
            return dav_answer(423, node, request)
        text = request.body.decode('utf-8', 'replace')
        m = re.search(r'<(?:\w+:)?owner[^>]*>(.*?)</(?:\w+:)?owner>', text, re.S)
        timeout = request.headers.get('timeout', '')
        seconds = re.search(r'Second-(\d+)', timeout)
        depth = request.headers.get('depth', 'infinity')
        dav_init(node)
        owner = m.group(1) if m else ''
        if '<' not in owner:
            # A text owner is kept as its text: "Colleague &amp; co" comes
            # back as b'Colleague & co', unescaped (seen on real Zope 5.13
            # and 6.2, davcmds.Lock reading the parsed lockinfo).
            owner = html.unescape(owner)
        node.lock = Lock(new_token(), double.user, owner, depth,
                         int(seconds.group(1)) if seconds else DEFAULT_TIMEOUT)
        if not node.lockmap:
            # Only the first lock changes the object itself (its lock
            # mapping is made); seen on real Zope 5.13 and 6.2: a later
            # LOCK or UNLOCK leaves Last-Modified and manage_change_history
            # as they were.
            node.lockmap = True
        a = dav_answer(200, node, request, lock_xml(node.lock).encode('utf-8'), 'text/xml; charset="utf-8"')
        a.headers.append(('Lock-Token', node.lock.token))
        return a
    # A refresh, as webdav/Resource.py LOCK answers a request without a
    # body: no If header is PreconditionFailed('If Header Missing'); a token
    # of the object's in any of the If header's lists gets setTimeout with
    # the Timeout header (none: 'Infinite', which OFS/LockItem.py
    # validateTimeout makes DEFAULTTIMEOUT), which restarts the lock's time,
    # and 200 with LockItem.asXML; no such token, or a lock that ran out
    # (Lockable.wl_getLock drops it), 412 with an empty body.
    header = request.headers.get('if')
    if not header:
        raise HTTPError(412, 'If Header Missing')
    tokens = [t for _, ts in _if_lists(header) for t in ts]
    if node.lock is None or node.lock.token not in tokens:
        return dav_answer(412, node, request)
    seconds = re.search(r'Second-(\d+)', request.headers.get('timeout', ''))
    dav_init(node)
    node.lock.set_timeout(int(seconds.group(1)) if seconds else DEFAULT_TIMEOUT)
    return dav_answer(200, node, request, lock_xml(node.lock).encode('utf-8'), 'text/xml; charset="utf-8"')


def unlock(double, request, env, node, url):
    token = request.headers.get('lock-token', '').strip()
    if token.startswith('<') and token.endswith('>'):
        token = token[1:-1]
    if node.folderish:
        return unlock_folder(request, node, url, token)
    if node.lock is None or node.lock.token != token:
        # As webdav/Resource.py UNLOCK: PreconditionFailed, an empty page.
        return Answer(412, b'', 'text/html;charset=utf-8')
    dav_init(node)
    node.lock = None
    return dav_answer(204, node, request)


def unlock_folder(request, folder, url, token):
    """As davcmds.Unlock on a folder: the folder and everything in it must
    hold the token.  Each that does not is named in a multistatus (400 Bad
    Request) and nothing is unlocked, so that a folder holding an object
    not locked with it cannot be unlocked (seen on a real Zope 5.13)."""
    refused = []
    held = []

    def walk(n, href):
        if n.folderish:
            href += '/'
        (held if n.lock is not None and n.lock.token == token else refused).append((n, href))
        for child in n.children:
            walk(child, href.rstrip('/') + '/' + child.id)

    walk(folder, url.rstrip('/'))
    if refused:
        body = ('<?xml version="1.0" encoding="utf-8" ?>\n<d:multistatus xmlns:d="DAV:">\n' +
                ''.join('<d:response>\n <d:href>%s</d:href>\n <d:status>HTTP/1.1 400 Bad Request</d:status>\n'
                        '</d:response>\n' % href for _, href in refused) + '</d:multistatus>')
        return dav_answer(207, folder, request, body.encode('utf-8'), 'text/xml; charset="utf-8"')
    dav_init(folder)
    for n, _ in held:
        n.lock = None
    return dav_answer(204, folder, request)


def put(double, request, env, node, url):
    if node.folderish:
        raise HTTPError(405, 'Method not supported for collections.')
    if_handler(request, node, url)
    _limit(node, request.body)
    store(node, request)
    dav_init(node)
    return dav_answer(204, node, request)


def head(double, request, env, node, url, collection=None):
    """As webdav/Resource.py HEAD: no body, but the type, the length of
    the source (get_size: characters of a text, bytes of a File), the
    modification time as the request found it and the ETag."""
    if node.folderish:
        # As webdav/Collection.py HEAD: the folder's default document
        # answers, acquired like any name.
        try:
            index = wrapped(env, node).zattr('index_html')
        except AttributeError:
            index = None
        if getattr(index, 'node', None) is not None and not index.node.folderish:
            dav_init(node)
            return head(double, request, env, index.node, url, collection=node)
        # The stock root's index_html, a Page Template acquired by every
        # folder, is not among the double's objects: its own index page
        # stands in, as for GET.
        from .server import index_page     # the server imports this module
        dav_init(node)
        a = dav_answer(200, node, request, b'', 'text/html; charset=utf-8')
        a.headers.append(('Content-Length', str(len(index_page(wrapped(env, node)).encode('utf-8')))))
        return a
    mtime = node.mtime
    dav_init(node)
    if node.is_pt or node.is_file:
        ctype = node.content_type
    else:
        # The content type the name stands for, else the kind's default:
        # text/html for DTML, none for a Script.
        ctype = mimetypes.guess_type(unquote(url.rstrip('/').rsplit('/', 1)[-1]))[0]
        if ctype is None and node.is_dtml:
            ctype = 'text/html'
    ctype = (ctype if ctype is not None else 'application/octet-stream').lower()
    a = dav_answer(200, collection or node, request, b'', with_charset(ctype))
    if collection is not None:
        a.headers.append(('Accept-Ranges', accept_ranges(node)))
    if node.has_size():
        a.headers.append(('Content-Length', str(node.get_size())))
    a.headers.append(('Last-Modified', http_date(mtime)))
    a.headers.append(('Etag', node.etag))
    return a


def options(double, request, env, target, url):
    # As webdav/Resource.py OPTIONS (a NullResource's too): 200 without a
    # body.
    if not isinstance(target, Null):
        dav_init(target)
    a = dav_answer(200, target, request)
    a.headers += [('Allow', ', '.join(HTTP_METHODS)), ('DAV', '1,2')]
    return a


def trace(double, request, env, node, url):
    # As webdav/Resource.py TRACE.
    raise HTTPError(405, 'Method not supported for this resource.')


def delete(double, request, env, node, url):
    """As webdav/Resource.py and Collection.py DELETE: the locks of the
    object, of its folder and (for a folder) of what it holds are
    checked, then the folder's manage_delObjects removes it (204)."""
    parent = node.parent
    if parent is None:
        raise ServerFault('the root has no container')
    ifhdr = request.headers.get('if')
    if node.lock is not None:
        if not ifhdr:
            raise HTTPError(423, '' if node.folderish else 'Resource is locked.')
        if_handler(request, node, url)
    elif parent.lock is not None:
        if not ifhdr:
            if node.folderish:
                raise HTTPError(412, '')
            raise HTTPError(423, 'Parent of this resource is locked.')
        if_handler(request, parent, parent.url_path())
    if node.folderish:
        # As davcmds.DeleteCollection: the folder and every object below it
        # that is locked without the folder's token in the If header is
        # named in a multistatus, and nothing is deleted.
        token = node.lock.token if node.lock is not None and ifhdr and node.lock.token in ifhdr else None
        locked = []

        def check(n, href):
            if n.lock is not None and n.lock.token != token:
                locked.append(href)
            for child in n.children:
                check(child, href.rstrip('/') + '/' + child.id)

        check(node, url)
        if locked:
            body = ('<?xml version="1.0" encoding="utf-8" ?>\n<d:multistatus xmlns:d="DAV:">\n' +
                    ''.join('<d:response>\n <d:href>%s</d:href>\n <d:status>HTTP/1.1 423 Locked</d:status>\n'
                            '</d:response>\n' % href for href in locked) + '</d:multistatus>\n')
            return dav_answer(207, node, request, body.encode('utf-8'), 'text/xml; charset="utf-8"')
    if node.lock is not None:
        # As manage_delObjects: a locked object is never deleted.
        raise HTTPError(423, 'Object "%s" is locked.' % html.escape(node.id, True))
    parent.remove(node.id)
    return dav_answer(204, node, request)


def mkcol(double, request, env, node, url):
    # As webdav/Resource.py MKCOL, for any user.
    raise HTTPError(405, 'The resource already exists.')


def propfind(double, request, env, node, url):
    """As webdav/Resource.py PROPFIND: webdav/davcmds.py PropFind's
    multistatus (propfind.py); the object's own modification time as the
    request found it, before its first WebDAV request stores an ETag."""
    # propfind reads the property sheets, whose module needs methods, which
    # imports this one.
    from .propfind import multistatus
    mtime = node.mtime
    body = multistatus(node, url, request.headers.get('depth', 'infinity'), request.body, env, mtime)
    dav_init(node)
    return dav_answer(207, node, request, body.encode('utf-8'), 'text/xml; charset="utf-8"')


def move(double, request, env, node, url):
    """As webdav/Resource.py MOVE: the Destination's path names the folder
    and the new id.  Its folder must exist (409), a name it holds, as an
    object or an attribute of its class, is 412 "Resource <Destination>
    exists." unless Overwrite is T (Zope's default is F), an id
    checkValidId does not allow is 403 with its words, a locked object 423;
    then the object leaves its folder and is set into the other under the
    name: 201 with the Destination as Location, no body (seen on real
    Zope 5.13 and 6.2: a rename in place, to a name in use, to "_x",
    /work/shared/ZOPE-HTTP.md section 5).  A folder moved into itself is
    not copied here (the real server deletes it)."""
    from .methods import FOLDER_ATTRIBUTES, check_valid_id     # methods imports this module
    dest = request.headers.get('destination', '')
    if not dest:
        raise bad_request('No destination given')
    parts = [unquote(p) for p in urlsplit(dest).path.split('/') if p]
    if not parts:
        raise bad_request('No destination given')
    name = parts.pop()
    parent = double.root
    for part in parts:
        parent = parent.index.get(part)
        if parent is None or not parent.folderish:
            raise HTTPError(409, 'The resource /%s must exist.' % '/'.join(parts))
    existing = name in parent.index or name in FOLDER_ATTRIBUTES
    overwrite = request.headers.get('overwrite', 'F').upper()
    if existing and overwrite == 'F':
        raise HTTPError(412, 'Resource %s exists.' % html.escape(dest, True))
    try:
        # _checkId with allow_dup: the name's own use is not refused here.
        scratch = Node('', 'Folder', folderish=True)
        check_valid_id(scratch, name)
    except HTTPError as e:
        raise HTTPError(403, e.detail)
    if node.lock is not None and not request.headers.get('if'):
        raise HTTPError(423, 'Source is locked and no condition was passed in')
    status = 201
    if existing and name in parent.index:
        parent.remove(name)
        status = 204
    node.parent.remove(node.id)
    node.id = name
    parent.add(node)
    a = Answer(status, b'', None)
    a.headers.append(('Location', dest))
    return zope_headers(a)


# verb: (handler, role needed), as the permissions of a stock Zope give them:
# View for HEAD (Anonymous has it), public OPTIONS, TRACE and MKCOL,
# Authenticated for PROPFIND (WebDAV access), Manager for the rest (Delete
# objects, Change ..., WebDAV Lock items).
VERBS = {
    'HEAD': (head, None), 'OPTIONS': (options, None), 'TRACE': (trace, None),
    'MKCOL': (mkcol, None), 'PROPFIND': (propfind, 'Authenticated'), 'DELETE': (delete, 'Manager'),
    'PUT': (put, 'Manager'), 'LOCK': (lock, 'Manager'), 'UNLOCK': (unlock, 'Manager'),
    'MOVE': (move, 'Manager'),
}


def null_resource(double, request, env, null):
    """As webdav/NullResource.py: a verb where a folder has no such object."""
    verb = request.method
    if verb == 'OPTIONS':
        return options(double, request, env, null, None)
    if verb == 'PUT':
        if not env.manager:
            raise Unauthorized()      # _verifyObjectPaste: the user may not add it
        return put_new(double, request, env, null)
    if verb == 'MKCOL':
        return mkcol_new(double, request, env, null)
    if verb in ('LOCK', 'UNLOCK'):
        # A LOCK would make a lock-null resource, which the double does
        # not keep.
        raise not_found(env.server_url + null.container.node.url_path().rstrip('/') + '/' + null.name)
    # HEAD, DELETE, TRACE, PROPFIND (NullResource.HEAD).
    raise HTTPError(404, 'The requested resource does not exist.')


def mkcol_new(double, request, env, null):
    # As NullResource.MKCOL: Add Folders (Manager), no body, the folder's
    # lock, then the folder's manage_addFolder(name).
    if not env.manager:
        raise Unauthorized()
    if request.body:
        raise HTTPError(415, 'Unknown request body.')
    folder = null.container.node
    check_folder_lock(request, folder)
    from .methods import check_valid_id     # methods imports this module
    check_valid_id(folder, null.name)
    folder.add(Node(null.name, 'Folder', '', folderish=True))
    return dav_answer(201, null, request)


def handle(double, request, env, segments):
    """A WebDAV verb (or HEAD) on the object at segments.  None when the
    path ends in a published method: that is published as for GET."""
    verb = request.method
    target, chain, _ = double.traverse(segments, env, verb)
    if not isinstance(target, (ZObj, Null)):
        return None
    if isinstance(target, ZObj) and verb != 'HEAD' and len(chain) >= 2 and \
            target.node.parent is not getattr(chain[-2], 'node', None):
        # As BaseRequest.traverse with a WebDAV verb: the last object is
        # never acquired; a name the folder itself lacks is a NullResource.
        if not (isinstance(chain[-2], ZObj) and chain[-2].node.folderish):
            raise not_found(env.server_url + '/' + '/'.join(quote(s) for s in segments))
        target = Null(chain[-2], segments[-1])
    env.validate()
    if isinstance(target, Null):
        return null_resource(double, request, env, target)
    node = target.node
    if not segments and verb in ('PUT', 'LOCK', 'UNLOCK'):
        raise HTTPError(405, 'Method not supported for collections.')
    handler, role = VERBS[verb]
    if role == 'Manager' and not env.manager or role == 'Authenticated' and not env.authenticated:
        raise Unauthorized()
    return handler(double, request, env, node, node.url_path())


def dav_get(node):
    """manage_DAVget as GET answers it: the text as UTF-8 (text/plain by
    default), a File's bytes, nothing for a Folder (204)."""
    if node.folderish:
        return ''
    if node.is_dtml:
        return node.source or ''
    if node.is_pt:
        return pt_read(node)
    if node.is_ps:
        return ps_read(node)
    return node.data or b''


def lock_as(double, path, user, owner):
    """The control interface: a lock held by another user, as a colleague's
    external editor takes it."""
    node = double.root
    for part in [p for p in path.split('/') if p]:
        node = node.index[part]
    if node.lock is not None:
        raise ValueError('already locked')
    dav_init(node)
    node.lock = Lock(new_token(), user, owner, '0', 3600)
    if not node.lockmap:
        node.lockmap = True
    return node.lock.token
