"""WebDAV: PUT, LOCK and UNLOCK, and the GET of manage_DAVget by kind.

As a real Zope 5.13 answers them (/work/shared/ZOPE-KINDS.md sections b, c
and d, re-checked against a running Zope 5.13), from webdav/Resource.py,
webdav/NullResource.py, OFS/LockItem.py and each kind's PUT.
"""

import random
import re
import time
from urllib.parse import unquote, urlsplit

from .answers import Answer, zope_headers
from .constants import FORM_MEMORY_LIMIT
from .dtml_template import Template
from .errors import HTTPError, ParseError, ServerFault, Unauthorized, bad_request, not_found
from .kinds import DEFAULT_BINDS, decode_pt_body, pt_content_type, pt_write, ps_write, ps_read, pt_read
from .objects import guess_content_type
from .tree import Node

DAV_VERBS = ('PUT', 'LOCK', 'UNLOCK')

# As OFS/LockItem.py DEFAULTTIMEOUT: twelve minutes.
DEFAULT_TIMEOUT = 12 * 60


class Lock:
    def __init__(self, token, user, owner, depth, timeout):
        self.token = token
        self.user = user          # who took it: the control interface may name another user
        self.owner = owner        # the lockinfo's owner element, as sent
        self.depth = depth
        self.timeout = timeout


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


def dav_answer(status, node, body=b'', content_type=None):
    a = Answer(status, body, content_type)
    a.headers.append(('Accept-Ranges', accept_ranges(node)))
    return zope_headers(a)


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


def if_handler(request, node, url_path):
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
        if resource is not None and resource.rstrip('/') != url_path.rstrip('/'):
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


def put_new(double, request, env, folder, name, url_path):
    if request.headers.get('if'):
        # As NullResource.PUT: an If header needs a locked parent
        # (PreconditionFailed, an empty page).
        return Answer(412, b'', 'text/html;charset=utf-8')
    node = put_factory(name, request.headers.get('content-type'), request.body)
    _limit(node, request.body)
    store(node, request)
    folder.add(node)
    return dav_answer(201, node)


def lock(double, request, env, node, url_path):
    if request.body.strip():
        if node.lock is not None:
            return dav_answer(423, node)
        text = request.body.decode('utf-8', 'replace')
        m = re.search(r'<(?:\w+:)?owner[^>]*>(.*?)</(?:\w+:)?owner>', text, re.S)
        timeout = request.headers.get('timeout', '')
        seconds = re.search(r'Second-(\d+)', timeout)
        depth = request.headers.get('depth', 'infinity')
        node.lock = Lock(new_token(), double.user, m.group(1) if m else '', depth,
                         int(seconds.group(1)) if seconds else DEFAULT_TIMEOUT)
        a = dav_answer(200, node, lock_xml(node.lock).encode('utf-8'), 'text/xml; charset="utf-8"')
        a.headers.append(('Lock-Token', node.lock.token))
        return a
    # A refresh: no body, the token in an If header.
    header = request.headers.get('if')
    if not header:
        raise HTTPError(412, 'If Header Missing')
    tokens = [t for _, ts in _if_lists(header) for t in ts]
    if node.lock is None or node.lock.token not in tokens:
        return dav_answer(412, node)
    seconds = re.search(r'Second-(\d+)', request.headers.get('timeout', ''))
    node.lock.timeout = int(seconds.group(1)) if seconds else DEFAULT_TIMEOUT
    return dav_answer(200, node, lock_xml(node.lock).encode('utf-8'), 'text/xml; charset="utf-8"')


def unlock(double, request, env, node, url_path):
    token = request.headers.get('lock-token', '').strip()
    if token.startswith('<') and token.endswith('>'):
        token = token[1:-1]
    if node.lock is None or node.lock.token != token:
        # As webdav/Resource.py UNLOCK: PreconditionFailed, an empty page.
        return Answer(412, b'', 'text/html;charset=utf-8')
    node.lock = None
    return dav_answer(204, node)


def handle(double, request, env, segments):
    """PUT, LOCK or UNLOCK of the object at segments."""
    if not segments:
        raise HTTPError(405, 'Method not supported for collections.')
    try:
        parent, _, _ = double.traverse(segments[:-1], env)
    except HTTPError as e:
        if e.status == 404 and request.method == 'PUT':
            raise HTTPError(409, 'Collection ancestors must already exist.')
        raise
    name = segments[-1]
    url_path = '/' + '/'.join(segments)
    folder = getattr(parent, 'node', None)
    if folder is None or not folder.folderish:
        raise ServerFault('no container')
    if name.startswith('_'):
        raise not_found(name)
    node = folder.index.get(name)
    if node is None and request.method != 'PUT':
        raise not_found(env.server_url + url_path)
    if not env.manager:
        # As the permissions of a stock Zope: Manager only (PUT needs
        # "Change ..." of the kind, LOCK/UNLOCK "WebDAV Lock items").
        raise Unauthorized()
    if node is None:
        return put_new(double, request, env, folder, name, url_path)
    if request.method == 'LOCK':
        return lock(double, request, env, node, url_path)
    if request.method == 'UNLOCK':
        return unlock(double, request, env, node, url_path)
    if node.folderish:
        raise HTTPError(405, 'Method not supported for collections.')
    if_handler(request, node, url_path)
    _limit(node, request.body)
    store(node, request)
    return dav_answer(204, node)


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
    node.lock = Lock(new_token(), user, owner, '0', 3600)
    return node.lock.token
