"""Objects as traversal and DTML see them."""

import mimetypes
import re
from urllib.parse import quote

from .dtml_eval import ObjNS
from .dtml_tags import TaintedStr, render_blocks
from .dtml_template import Template
from .errors import HTTPError, Unauthorized, bad_request

# Basic credentials that do not decode (Server.authenticate).
BAD_TOKEN = object()


class Env:
    """Per-request facts the objects need: who asks, from where."""

    def __init__(self, server, request, manager):
        self.server = server
        self.request = request
        self.manager = manager
        self.authenticated = manager    # any known user, the Manager among them
        # As ZPublisher/HTTPRequest.py: SERVER_URL's protocol is https when
        # wsgi.url_scheme is, which waitress sets from its url_scheme option
        # or a trusted proxy's X-Forwarded-Proto (a Zope serves HTTPS behind
        # a TLS front; the double serves it itself).
        self.server_url = request.scheme + '://' + request.host
        self.request_ns = None
        self.user_name = 'Anonymous User'
        self.bad_token = False

    def validate(self):
        """As BaseRequest.traverse, once the object is found: the user
        folder identifies the user, for public objects too, and refuses
        Basic credentials that do not decode (400, seen on a real Zope
        5.13), before any permission is checked."""
        if self.bad_token:
            raise bad_request('Invalid authentication token')

    def url_of(self, node):
        path = node.physical_path()[1:]
        return self.server_url + ''.join('/' + quote(p) for p in path)


class ZObj:
    """A node wrapped in the context it was reached through (Acquisition)."""

    def __init__(self, node, context, env):
        self.node = node
        self.context = context
        self.env = env

    def own(self, name):
        n = self.node
        if n.folderish and name in n.index:
            return ZObj(n.index[name], self, self.env)
        if name in ('id', '__name__'):
            return n.id
        if name == 'getId':
            return lambda: n.id
        if name == 'title':
            return n.title
        if name == 'meta_type':
            return n.meta_type
        if name == 'title_or_id':
            return lambda: n.title or n.id
        if name == 'title_and_id':
            return lambda: '%s (%s)' % (n.title, n.id) if n.title else n.id
        if name == 'get_size' and n.has_size():
            if n.meta_type == 'Page Template' and not self.env.manager:
                # As Products/PageTemplates/ZopePageTemplate.py: get_size
                # needs 'View management screens'.
                raise Unauthorized()
            return n.get_size
        if name in ('objectValues', 'objectIds', 'objectItems'):
            return getattr(self, '_' + name)
        if name == 'absolute_url':
            return lambda relative=0: self.env.url_of(n)
        if name == 'isPrincipiaFolderish':
            return 1 if n.folderish else 0
        if name == 'this':
            return lambda: self
        if name == 'document_src' and n.is_dtml:
            return lambda: n.source
        if name == 'REQUEST' and self.context is None and self.env.request_ns is not None:
            return self.env.request_ns     # the RequestContainer above the root
        raise AttributeError(name)

    def zattr(self, name):
        """aq_acquire: own attribute, else the context's, up to the root."""
        z = self
        while z is not None:
            try:
                v = z.own(name)
            except AttributeError:
                z = z.context
                continue
            if isinstance(v, ZObj) and z is not self:
                v = ZObj(v.node, self, self.env)
            return v
        raise AttributeError(name)

    def _children(self, meta_types):
        n = self.node
        if not n.folderish:
            # As OFS/SimpleItem.py Item.objectValues: "This keeps simple
            # items from acquiring their parents objectValues".
            return []
        kids = n.children
        if meta_types is not None:
            wanted = [meta_types] if isinstance(meta_types, str) else list(meta_types)
            kids = [c for c in kids if c.meta_type in wanted]
        return kids

    def _root_listing_check(self):
        if self.node.parent is None and self.node is self.env.server.root and not self.env.manager:
            # The stock root holds index_html, a Page Template whose get_size
            # needs 'View management screens': listing the root anonymously
            # ends in 401 on a real Zope.  The double keeps that effect without
            # the object.
            raise Unauthorized()

    def _objectValues(self, meta_types=None):
        self._root_listing_check()
        return [ZObj(c, self, self.env) for c in self._children(meta_types)]

    def _objectIds(self, meta_types=None):
        return [c.id for c in self._children(meta_types)]

    def _objectItems(self, meta_types=None):
        self._root_listing_check()
        return [(c.id, ZObj(c, self, self.env)) for c in self._children(meta_types)]

    def render_sub(self, md):
        """Called from DTML: a DTML object renders into the caller's namespace."""
        n = self.node
        tpl = Template(n.source or '', n.id)
        if n.meta_type == 'DTML Document':
            md.push(ObjNS(self))
            try:
                return render_blocks(tpl.blocks, md)
            finally:
                md.pop()
        return render_blocks(tpl.blocks, md)

    def __str__(self):
        return '<%s at %s>' % (self.node.meta_type.replace(' ', ''), self.node.path_text())


class Null:
    """As webdav/NullResource.py: what a WebDAV verb finds where a folder
    has no object of the name."""

    def __init__(self, container, name):
        self.container = container      # the folder's ZObj
        self.name = name

    @staticmethod
    def traverse_error(verb):
        # As NullResource.__bobo_traverse__: nothing lies beyond it.
        if verb in ('PUT', 'MKCOL', 'LOCK'):
            return HTTPError(409, 'Collection ancestors must already exist.')
        return HTTPError(404, 'The requested resource was not found.')


class Response:
    """The RESPONSE of DTML: headers a published document may set."""

    def __init__(self):
        self.headers = {}
        self.status = None
        self.location = None

    def setHeader(self, name, value, literal=0):
        self.headers[name.lower()] = str(value)

    def redirect(self, location, status=302, lock=0):
        self.status = status
        self.location = str(location)
        return self.location


class RequestNS:
    """As ZPublisher/HTTPRequest.py get(): other, environment, form, cookies."""

    def __init__(self, request, other):
        self._request = request
        self.other = other
        self.form = {k: TaintedStr(v) if isinstance(v, str) and '<' in v else v for k, v in request.form.items()}
        self.cookies = {k: TaintedStr(v) if '<' in v else v for k, v in request.cookies.items()}

    def lookup(self, key):
        if key == 'REQUEST':
            return self
        if key in self.other:
            return self.other[key]
        if key.startswith('HTTP_'):
            h = key[5:].replace('_', '-').lower()
            return self._request.headers.get(h, '')
        environ = {
            'REQUEST_METHOD': self._request.method, 'PATH_INFO': self._request.path,
            'QUERY_STRING': self._request.query, 'SERVER_NAME': '127.0.0.1',
            'SERVER_PORT': str(self._request.server_port),
            'CONTENT_TYPE': self._request.headers.get('content-type', ''),
        }
        if key in environ:
            return environ[key]
        if key in self.form:
            return self.form[key]
        if key in self.cookies:
            return self.cookies[key]
        raise KeyError(key)

    def get(self, key, default=None):
        try:
            return self.lookup(key)
        except KeyError:
            return default

    def __getitem__(self, key):
        return self.lookup(key)

    def __contains__(self, key):
        try:
            self.lookup(key)
        except KeyError:
            return False
        return True

    def has_key(self, key):
        return key in self

    def __getattr__(self, key):
        if key.startswith('_'):
            raise AttributeError(key)
        try:
            return self.lookup(key)
        except KeyError:
            raise AttributeError(key)


def decapitate(text, response):
    # As OFS/DTMLMethod.py decapitate: leading "Name: value" lines ended by a
    # blank line become response headers.
    token = r"[a-zA-Z0-9!#$%&'*+\-.\\\\^_`|~]+"
    hdr_start = re.compile(r'(%s):(.*)' % token).match
    headers = []
    spos = 0
    eolen = 1
    while True:
        m = hdr_start(text, spos)
        if not m:
            if text[spos:spos + 2] == '\r\n':
                eolen = 2
                break
            if text[spos:spos + 1] == '\n':
                eolen = 1
                break
            return text
        header = list(m.groups())
        headers.append(header)
        spos = m.end() + 1
        while spos < len(text) and text[spos] in ' \t':
            eol = text.find('\r\n', spos)
            if eol != -1:
                eolen = 2
            else:
                eol = text.find('\n', spos)
                if eol < 0:
                    return text
                eolen = 1
            header.append(text[spos:eol].strip())
            spos = eol + eolen
    for header in headers:
        key = header.pop(0)
        response.setHeader(key, ' '.join(header).strip())
    return text[spos + eolen:]


def text_type(s):
    # As zope/contenttype/__init__.py text_type.
    s2 = s.strip()[:14].lower()
    if len(s2) == 14:
        if s2.startswith(b'<html>') or s2.startswith(b'<!doctype html'):
            return 'text/html'
        if s2.startswith(b'<?xml'):
            return 'text/xml'
    if b'</' in s:
        return 'text/html'
    return 'text/plain'


def guess_content_type(name, body, default=None):
    # As zope/contenttype/__init__.py guess_content_type.
    t, _ = mimetypes.guess_type(name, strict=False)
    if t is None:
        if body:
            if re.search(b'[\0-\7]', body) is not None:
                t = default or 'application/octet-stream'
            else:
                t = default or text_type(body)
        else:
            t = default or 'text/x-unknown-content-type'
    return t.lower()
