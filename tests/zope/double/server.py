"""The server: the control interface under /__double__/, publishing,
waitress's framing of the answers, and main."""

import argparse
import base64
import html
import json
import mimetypes
import os
import re
import signal
import socket
import struct
import ssl
import sys
import threading
import time
import xmlrpc.client as xmlrpclib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import quote

from .answers import (PDATA_CHUNK, Answer, Streamed, Request, error_page, http_date, unauthorized_answer,
                      waitress_500, with_charset, xmlrpc_fault, xmlrpc_text, zope_headers)
from . import dav
from .constants import FORM_MEMORY_LIMIT, STATUS_REASONS
from .converters import marshal_form
from .dtml_eval import DictNS, ObjNS, TemplateDict
from .dtml_tags import DTReturn, render_blocks, to_text
from .dtml_template import Template
from .errors import (ForcedFault, HTTPError, ParseError, ServerFault, Unauthorized,
                     bad_request, missing_parameter, not_found)
from .methods import OLD_ONLY, REQUIRED, Bound, Call_, Historian, allowed, method_for, unpublished
from .objects import BAD_TOKEN, Env, Null, RequestNS, Response, ZObj, decapitate, guess_content_type
from .products import Dispatcher, Products
from .tree import TRANSACTION, new_root, node_from_json


def tls_context(cert, key):
    """A server context for HTTPS with this certificate and key."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


# Methods published under another name than their function's.
FUNCTION_NAMES = {'manage_addDTMLMethod': 'addDTMLMethod', 'manage_addDTMLDocument': 'addDTMLDocument'}


def transaction_note(path):
    """As ZPublisher's recordMetaData: the physical path of the object
    published, and for a method its object's path and the function's name;
    a product's dispatcher has no path of its own (seen on real Zope 5.13:
    '/f/manage_addProduct/OFSP/manage_addDTMLMethod' is noted
    '/f/addDTMLMethod', '.../PageTemplates/manage_addPageTemplate'
    '/f/manage_addPageTemplate')."""
    path = re.sub(r'/manage_addProduct/[^/]+(?=/)', '', path)
    head, _, name = path.rpartition('/')
    return head + '/' + FUNCTION_NAMES.get(name, name) if name in FUNCTION_NAMES else path


class Double:
    def __init__(self, user, password, old_zope, xmlrpc_on, viewer='', viewer_password='', tls=None):
        self.tls = tls       # an ssl.SSLContext when serving HTTPS
        self.user = user
        self.password = password
        # A second user with the Authenticated role only, as a stock Zope's
        # user without roles.
        self.viewer = viewer
        self.viewer_password = viewer_password
        self.old_zope = old_zope
        self.xmlrpc = xmlrpc_on
        self.refuse_next_edit = None
        # False: a storage without history (manage_change_history gives ()).
        self.history = True
        self.root = new_root()
        self.log = []
        self.crafts = {}
        self.lock = threading.RLock()
        self.port = 0

    def take_refusal(self):
        r = self.refuse_next_edit
        self.refuse_next_edit = None
        return r

    # -- control interface ------------------------------------------------

    def control(self, method, what, body):
        with self.lock:
            if method == 'GET' and what == 'tree':
                return {'children': [c.to_json() for c in self.root.children]}
            if method == 'GET' and what == 'requests':
                return self.log
            if method != 'POST':
                raise ValueError('unknown control request')
            data = json.loads(body.decode('utf-8') or '{}')
            # A change made here is a transaction of its own, as another
            # client's would be.
            TRANSACTION['serial'] += 1
            TRANSACTION['note'], TRANSACTION['user'] = '/' + what, ' colleague'
            if what == 'load':
                root = new_root()
                for c in data.get('children', []) or []:
                    child = node_from_json(c)
                    if child.id in root.index:
                        raise ValueError('id "%s" twice in one folder' % child.id)
                    root.add(child)
                self.root = root
            elif what == 'reset-log':
                self.log = []
            elif what == 'config':
                if 'old_zope' in data:
                    self.old_zope = bool(data['old_zope'])
                if 'xmlrpc' in data:
                    self.xmlrpc = bool(data['xmlrpc'])
                if 'history' in data:
                    self.history = bool(data['history'])
                if 'refuse_next_edit' in data:
                    r = data['refuse_next_edit']
                    if r not in (None, '401', '400', 'fault', '500'):
                        raise ValueError('refuse_next_edit: 401, 400, fault, 500 or null')
                    self.refuse_next_edit = r
                if 'tls_cert' in data:
                    # Another certificate from the next connection on, as
                    # after the server's certificate was replaced.
                    if self.tls is None:
                        raise ValueError('tls_cert: the double does not serve HTTPS')
                    self.tls = tls_context(data['tls_cert'], data['tls_key'])
            elif what == 'lock':
                return {'token': dav.lock_as(self, data['path'], data.get('user', 'colleague'),
                                             data.get('owner', ''))}
            elif what == 'craft':
                raw = base64.b64decode(data.get('raw_b64', ''))
                mode = data.get('mode') or ('hang' if data.get('hang') else 'close')
                # A verb, when named, narrows the craft to requests of it
                # (the browser view's GET of a page leaves it alone).
                self.crafts[(data['path'], data.get('verb') or None)] = (
                    raw, mode, max(1, int(data.get('times') or 1)))
            else:
                raise ValueError('unknown control request')
            return {'ok': True}

    def take_craft(self, request):
        with self.lock:
            norm = '/' + '/'.join(s for s in request.raw_path.split('/') if s)
            for path in (request.target, request.raw_path, norm):
                for key in ((path, request.method), (path, None)):
                    if key in self.crafts:
                        raw, mode, times = self.crafts[key]
                        if times > 1:
                            self.crafts[key] = (raw, mode, times - 1)
                        else:
                            del self.crafts[key]
                        return raw, mode
        return None

    def record(self, request, status):
        with self.lock:
            self.log.append({
                'method': request.method,
                'path': request.target.encode('latin-1', 'replace').decode('utf-8', 'replace'),
                'xmlrpc_method': request.xmlrpc_method,
                'params': [jsonable(p) for p in request.params],
                'headers': dict(request.headers_original),
                'body': request.body.decode('utf-8', 'replace'),
                'status': status,
                'version': 'HTTP/' + request.version,
            })

    # -- publishing ----------------------------------------------------------

    def authenticate(self, request):
        """The user's role and name: ('Manager' or 'Authenticated', name),
        (None, 'Anonymous User'), or (BAD_TOKEN, ...) for Basic credentials
        that do not decode."""
        # As AccessControl/userfolder.py BasicUserFolder.identify: the last
        # blank-separated word after "basic " is base64 (decodebytes, which
        # skips what is no base64) of UTF-8 "name:password"; anything that
        # fails on the way is BadRequest('Invalid authentication token').
        # Waitress hands the header over stripped.
        anonymous = (None, 'Anonymous User')
        auth = request.headers.get('authorization', '').strip().encode('utf-8')
        if not auth.lower().startswith(b'basic '):
            return anonymous
        try:
            name, password = base64.decodebytes(auth.split(b' ')[-1]).decode().split(':', 1)
        except Exception:
            return BAD_TOKEN, anonymous[1]
        if self.user and name == self.user and password == self.password:
            return 'Manager', name
        if self.viewer and name == self.viewer and password == self.viewer_password:
            return 'Authenticated', name
        return anonymous

    def publish(self, request):
        try:
            with self.lock:
                return self._publish(request)
        except HTTPError as e:
            return error_page(e)
        except Unauthorized:
            return unauthorized_answer()
        except ForcedFault as f:
            body = xmlrpc_text(xmlrpc_fault(str(f)))
            return zope_headers(Answer(200, body, 'text/xml; charset=utf-8'))
        except Exception:
            return waitress_500()

    def _publish(self, request):
        # As ZPublisher/HTTPRequest.py processInputs: the body limit and the
        # XML-RPC parse come before traversal and authentication.
        is_xmlrpc = False
        params = ()
        if request.method == 'POST':
            if len(request.body) > FORM_MEMORY_LIMIT:
                raise bad_request('data exceeds memory limit')
            ctype = request.headers.get('content-type', '')
            # A SOAPAction header only keeps the body aside as SOAPXML for
            # a SOAP view; the call is XML-RPC all the same
            # (HTTPRequest.processInputs; seen on a real Zope 5.13).
            if 'text/xml' in ctype:
                if not self.xmlrpc:
                    # As Zope 5.13 with "enable-xmlrpc off" (and Zope 6):
                    # BadRequest('Unsupported request type').
                    raise bad_request('Unsupported request type')
                try:
                    params, method = xmlrpclib.loads(request.body)
                except xmlrpclib.ResponseError as e:
                    # A body that parses but is no call (<foo/>, an unknown
                    # tag): processInputs raises BadRequest(e), whose text
                    # is the error's repr, "ResponseError()".
                    raise bad_request(str(e))
                except Exception:
                    raise ServerFault('not well-formed')    # ExpatError reaches waitress
                if method is None:
                    raise ServerFault('no method name')
                request.xmlrpc_method = method
                request.params = list(params)
                method = method.replace('.', '/')
                is_xmlrpc = True
        # Typed field names ("n:int", "ids:list") are converted here, before
        # traversal and authentication; a value the converter refuses is
        # the waitress 500 (ZOPE-HTTP.md section 6).
        request.form = marshal_form(request.form_pairs)
        dav.check_form_body(request)
        role, name = self.authenticate(request)
        # The transaction this request commits, noted as ZPublisher notes
        # it: the path (with a WebDAV verb after it) and " " + the user name
        # (seen on a real Zope 5.13: '/pt/PUT', ' admin'); an XML-RPC call's
        # path ends in its method ('/dm/manage_edit', as a form post's).
        TRANSACTION['serial'] += 1
        TRANSACTION['note'] = transaction_note(request.path.split('?')[0].rstrip('/') + (
            '/' + request.method if request.method in dav.DAV_VERBS and request.method != 'HEAD' else '') + (
            '/' + method if is_xmlrpc else ''))
        TRANSACTION['user'] = ' ' + name if role in ('Manager', 'Authenticated') else ''
        env = Env(self, request, role == 'Manager')
        env.authenticated = role in ('Manager', 'Authenticated')
        env.user_name = name
        env.bad_token = role is BAD_TOKEN
        segments = [s for s in request.path.split('/') if s]
        if request.method in dav.DAV_VERBS:
            answer = dav.handle(self, request, env, segments)
            if answer is not None:
                return answer
            # A method at the end of the path has no HEAD (or other verb) of
            # its own: it is published as for GET.
        if is_xmlrpc:
            segments += [s for s in method.split('/') if s]
        target, chain, steps = self.traverse(segments, env)
        env.validate()
        response = Response()
        return self.call(target, chain, steps, env, request, response, params, is_xmlrpc)

    def traverse(self, segments, env, verb=None):
        # As ZPublisher/BaseRequest.py traverse: empty segments are skipped,
        # names are looked up on the object, then acquired from its context.
        # With a WebDAV verb a name a folder lacks is a NullResource
        # (ObjectManager.__getitem__), which takes no further names.
        cur = ZObj(self.root, None, env)
        chain = [cur]
        steps = []
        for name in segments:
            steps.append(name)
            url = env.server_url + ''.join('/' + quote(s) for s in steps)
            if isinstance(cur, Null):
                raise cur.traverse_error(verb)
            if isinstance(cur, Bound):
                raise not_found(url)
            if isinstance(cur, (Products, Dispatcher)):
                cur = cur.step(name, url)
                chain.append(cur)
                continue
            if isinstance(cur, Historian):
                cur = cur.step(name, url, lambda node, context: ZObj(node, context, env))
                chain.append(cur)
                continue
            if name == 'HistoricalRevisions' and method_for(cur.node, 'manage_historyCopy') is not None:
                cur = Historian(cur)
                chain.append(cur)
                continue
            if name == 'manage_addProduct' and cur.node.folderish:
                cur = Products(cur)
                chain.append(cur)
                continue
            if name.startswith('_'):
                raise not_found(name)        # Forbidden -> forbiddenError(entry_name)
            if isinstance(cur, ZObj) and unpublished(cur.node, name):
                raise not_found(name)        # no docstring: Forbidden -> 404
            found = None
            z = cur
            while z is not None and found is None:
                n = z.node
                if n.folderish and name in n.index:
                    found = ZObj(n.index[name], cur, env)
                else:
                    m = method_for(n, name)
                    if m is not None:
                        found = Bound(name, m, z)
                z = z.context
            if found is None and verb is not None and isinstance(cur, ZObj) and cur.node.folderish:
                found = Null(cur, name)
            if found is None:
                raise not_found(url)
            if isinstance(found, Bound) and name in OLD_ONLY and not self.old_zope:
                raise not_found(name)        # no docstring: Forbidden -> 404
            cur = found
            chain.append(cur)
        return cur, chain, steps

    def call(self, target, chain, steps, env, request, response, params, is_xmlrpc):
        parents = [c for c in chain[:-1] if isinstance(c, ZObj)][::-1]
        steps_url = env.server_url + ''.join('/' + quote(s) for s in steps[:-1])
        cookies = []
        if isinstance(target, Bound):
            func, where, role, signature = target.method
            if not allowed(role, target.z.node, env):
                raise Unauthorized()
            c = Call_(self, target.z, env, request, response, steps_url)
            kwargs = mapply(signature, params, request)
            result = func(c, **kwargs)
            cookies = c.cookies
        else:
            z = target
            if z.node.folderish:
                # As __browser_default__ -> index_html, acquired like any name.
                try:
                    index = z.zattr('index_html')
                except AttributeError:
                    index = None
                if isinstance(index, ZObj) and index.node.is_dtml:
                    parents = [z] + parents
                    z = index
                else:
                    response.setHeader('Content-Type', 'text/html')
                    result = index_page(z)
                    z = None
            if z is not None:
                result = self.render_published(z, parents, env, request, response)
        return self.answer(result, response, cookies, is_xmlrpc)

    def render_published(self, z, parents, env, request, response):
        n = z.node
        if not n.is_dtml:
            if n.folderish:
                response.setHeader('Content-Type', 'text/html')
                return index_page(z)
            # As OFS/Image.py File.index_html: the data with its content type
            # as stored (an empty one too), its modification time, and a
            # download for types outside the inline allow-list.
            data = n.data or b''
            ctype = n.content_type if n.content_type is not None else guess_content_type(n.id, data)
            response.setHeader('Last-Modified', http_date(n.mtime))
            response.setHeader('Content-Type', ctype)
            response.setHeader('Accept-Ranges', 'bytes')
            disposition = download_disposition(n.id, ctype)
            if disposition:
                response.setHeader('Content-Disposition', disposition)
            return data
        # As OFS/DTMLMethod.py / DTMLDocument.py __call__: a DTML Method
        # renders in its client (PARENTS[0]); a DTML Document also pushes
        # itself.  Then decapitate and guess_content_type by id and body.
        client = parents[0] if parents else ZObj(self.root, None, env)
        md = TemplateDict()
        other = {'PARENTS': parents, 'RESPONSE': response, 'URL': env.server_url + request.raw_path,
                 'ACTUAL_URL': env.server_url + request.raw_path, 'SERVER_URL': env.server_url,
                 'method': request.method, 'PUBLISHED': z}
        env.request_ns = RequestNS(request, other)
        md.push(env.request_ns)
        md.push(ObjNS(client))
        if n.meta_type == 'DTML Document':
            md.push(ObjNS(z))
        md.push(DictNS({'document_id': n.id, 'document_title': n.title}))
        try:
            tpl = Template(n.source or '', n.id)
        except ParseError:
            raise ServerFault('ParseError')
        try:
            text = render_blocks(tpl.blocks, md)
        except DTReturn as r:
            text = to_text(r.v)
        if 'content-type' not in response.headers:
            response.setHeader('Content-Type', guess_content_type(n.id, text.encode('utf-8')))
        return decapitate(text, response)

    def answer(self, result, response, cookies, is_xmlrpc):
        status = response.status or 200
        if is_xmlrpc:
            # As ZPublisher/xmlrpc.py Response.setBody: the result marshalled,
            # content type text/xml; a fault only if it cannot be marshalled.
            try:
                body = xmlrpclib.dumps((result,), methodresponse=1, allow_none=True)
            except Exception as e:
                body = xmlrpc_fault('%s - %s' % (type(e), e))
                status = 200
            a = Answer(status, xmlrpc_text(body), 'text/xml; charset=utf-8')
        else:
            if isinstance(result, (list, tuple)):
                # As HTTPResponse.setBody: str() of it; an empty one is a
                # false body, sent as nothing (real Zope 6.2: an empty
                # propertyMap, 204).
                result = (str(result) if isinstance(result, tuple) else str(list(result))) if result else ''
            if isinstance(result, Streamed):
                # Written to the response, which then sends no type of its
                # own and no length.
                a = Answer(status, bytes(result))
                a.streamed = True
            elif isinstance(result, bytes):
                body = result          # a File's data goes as it is
            else:
                # As HTTPResponse._encode_unicode: a text's XML declaration
                # names the charset it is sent in.
                body = xmlrpc_text(to_text(result if result is not None else ''))
            if not isinstance(result, Streamed):
                ctype = response.headers.get('content-type')
                if ctype is None and body:
                    ctype = 'text/plain'   # As HTTPResponse.setBody since Zope 5.7.1
                if ctype is not None:
                    ctype = with_charset(ctype)
                if ctype is None and status == 200:
                    status = 204           # As WSGIResponse.finalize: empty and untyped
                a = Answer(status, body, ctype)
        if response.location is not None:
            a.headers.append(('Location', response.location))
        for name, value in response.headers.items():
            if name not in ('content-type', 'content-length'):
                a.headers.append((name, value))
        for cookie in cookies:
            a.headers.append(('Set-Cookie', cookie))
        return zope_headers(a)


# As OFS/Image.py ALLOWED_INLINE_MIMETYPES: what a File shows inline.
INLINE_TYPES = ('image/gif', 'image/jp2', 'image/jpeg', 'image/jpeg2000-image', 'image/jpeg2000', 'image/jpx',
                'image/png', 'image/webp', 'image/x-icon', 'image/x-jpeg2000-image', 'text/plain',
                'application/pdf')


def download_disposition(id, ctype):
    """As File._should_force_download and index_html: any other type is an
    attachment, named by the id, with an extension for the type when the
    id has none."""
    media = ''.join(ctype.split(';', 1)[0].split()).lower()
    if not media or media in INLINE_TYPES:
        return None
    name = id
    if '.' not in name:
        name += mimetypes.guess_extension(ctype, strict=False) or '.' + ctype.split('/')[-1].split('+')[0]
    return "attachment; filename*=UTF-8''%s" % quote(name.encode('utf8'))


def index_page(z):
    n = z.node
    title = html.escape(n.title or n.id or 'Zope')
    return ('<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8" />\n<title>%s</title>\n'
            '</head>\n<body>\n<h1>%s</h1>\n</body>\n</html>\n' % (title, title))


def mapply(signature, positional, request):
    # As ZPublisher/mapply.py: positional values first, then names from the
    # request, then defaults; a missing required one is badRequestError.
    if len(positional) > len(signature):
        raise ServerFault('too many arguments')
    args = {}
    for (name, default), value in zip(signature, positional):
        args[name] = value
    for name, default in signature[len(positional):]:
        if name in ('REQUEST', 'RESPONSE'):
            args[name] = None
        elif name in request.form:
            args[name] = request.form[name]
        elif name in request.cookies:
            args[name] = request.cookies[name]
        elif default is REQUIRED:
            raise missing_parameter(name)
        else:
            args[name] = default
    return args


def jsonable(v):
    if isinstance(v, (str, int, float, bool)) or v is None:
        return v
    if isinstance(v, (list, tuple)):
        return [jsonable(x) for x in v]
    if isinstance(v, dict):
        return {str(k): jsonable(x) for k, x in v.items()}
    if isinstance(v, xmlrpclib.Binary):
        return base64.b64encode(v.data).decode('ascii')
    return str(v)


def wire(answer, version):
    """The bytes on the wire, framed as waitress frames them."""
    # The length is the body's unless the answer names one (a HEAD answer
    # names its object's); waitress sends none with a 204 (task.py
    # has_body; seen on a real Zope 5.13), and a body also after HEAD.
    length = str(len(answer.body))
    headers = []
    names = set()
    for name, value in answer.headers:
        # As waitress build_response_header: each part of a name capitalized,
        # Connection: close, Server and Date added, headers sorted by name.
        name = '-'.join(p.capitalize() for p in name.split('-'))
        if name == 'Content-Length':
            length = value
            continue
        names.add(name)
        headers.append((name, value))
    if answer.streamed:
        if version == '1.1':
            headers.append(('Transfer-Encoding', 'chunked'))
    elif answer.status != 204:
        headers.append(('Content-Length', length))
    headers.append(('Connection', 'close'))
    if 'Server' not in names:
        headers.append(('Server', 'waitress'))
    if 'Date' not in names:
        headers.append(('Date', http_date()))
    headers.sort(key=lambda h: h[0])
    reason = STATUS_REASONS.get(answer.status, 'Unknown')
    lines = ['HTTP/%s %d %s' % (version, answer.status, reason)]
    lines += ['%s: %s' % h for h in headers]
    body = answer.body
    if answer.streamed and version == '1.1':
        body = b''.join(b'%x\r\n%s\r\n' % (len(body[i:i + PDATA_CHUNK]), body[i:i + PDATA_CHUNK])
                        for i in range(0, len(body), PDATA_CHUNK)) + b'0\r\n\r\n'
    return ('\r\n'.join(lines) + '\r\n\r\n').encode('latin-1', 'replace') + body


class Handler(BaseHTTPRequestHandler):
    server_version = 'waitress'
    sys_version = ''
    protocol_version = 'HTTP/1.0'

    def log_message(self, format, *args):
        pass

    def send_error(self, code, message=None, explain=None):
        # As waitress (parser.py, a request line it cannot split): its
        # plain text 400.
        body = (b'Bad Request\r\n\r\nStart line is invalid\r\n\r\n(generated by waitress)')
        a = Answer(400, body, 'text/plain; charset=utf-8')
        try:
            self.wfile.write(wire(a, '1.0'))
        except OSError:
            pass
        self.close_connection = True

    def handle_one_request(self):
        self.close_connection = True
        try:
            self.raw_requestline = self.rfile.readline(65537)
            if not self.raw_requestline:
                return
            if len(self.raw_requestline) > 65536:
                self.send_error(414)
                return
            if not self.parse_request():
                return
            self.dispatch()
            self.wfile.flush()
        except (OSError, socket.timeout):
            pass

    def read_body(self):
        if self.headers.get('Expect', '').lower() == '100-continue' and \
                self.request_version == 'HTTP/1.1':
            self.wfile.write(b'HTTP/1.1 100 Continue\r\n\r\n')
            self.wfile.flush()
        if 'chunked' in self.headers.get('Transfer-Encoding', '').lower():
            out = []
            while True:
                size = int(self.rfile.readline().split(b';')[0].strip() or b'0', 16)
                if size == 0:
                    while self.rfile.readline().strip():
                        pass
                    return b''.join(out)
                out.append(self.rfile.read(size))
                self.rfile.readline()
        length = int(self.headers.get('Content-Length') or 0)
        data = b''
        while len(data) < length:
            chunk = self.rfile.read(length - len(data))
            if not chunk:
                break
            data += chunk
        return data

    def dispatch(self):
        double = self.server.double
        version = '1.1' if self.request_version == 'HTTP/1.1' else '1.0'
        body = self.read_body()
        headers = {}
        original = {}
        for k, v in self.headers.items():
            headers[k.lower()] = v
            original[k] = v
        # The target exactly as sent: http.server folds a leading "//" in
        # self.path, which the log must not hide (Zope skips empty segments
        # itself, in traversal).
        parts = self.requestline.split(' ')
        target = parts[1] if len(parts) >= 2 else self.path
        request = Request(self.command, target, version, headers, body, double.port,
                          'https' if double.tls is not None else 'http')
        request.headers_original = original
        if request.raw_path.startswith('/__double__/'):
            what = request.raw_path[len('/__double__/'):]
            try:
                out = json.dumps(double.control(self.command, what, body)).encode('utf-8')
                a = Answer(200, out, 'application/json')
            except Exception as e:
                a = Answer(400, json.dumps({'error': str(e)}).encode('utf-8'), 'application/json')
            self.wfile.write(wire(a, version))
            return
        craft = double.take_craft(request)
        if craft is not None:
            raw, mode = craft
            status = 0
            if mode != 'hang':
                mo = re.match(rb'HTTP/\d\.\d (\d{3})', raw)
                status = int(mo.group(1)) if mo else 0
            self.parse_xmlrpc_for_log(request)
            double.record(request, status)
            self.send_crafted(raw, mode)
            return
        answer = double.publish(request)
        double.record(request, answer.status)
        self.wfile.write(wire(answer, version))

    def send_crafted(self, raw, mode):
        # Not Zope's answers: the ways a connection goes wrong on the way.
        #   close    the bytes, then the connection closes
        #   hang     the request is taken and never answered
        #   trickle  the bytes at two a second, then the connection closes
        #   reset    the bytes, then the connection is reset (RST)
        if mode == 'hang':
            threading.Event().wait()
        if mode == 'trickle':
            for i in range(0, len(raw), 1):
                self.wfile.write(raw[i:i + 1])
                self.wfile.flush()
                time.sleep(0.5)
            return
        self.wfile.write(raw)
        if mode == 'reset':
            self.wfile.flush()
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
            self.connection.close()

    @staticmethod
    def parse_xmlrpc_for_log(request):
        if request.method == 'POST' and 'text/xml' in request.headers.get('content-type', ''):
            try:
                params, method = xmlrpclib.loads(request.body)
                request.xmlrpc_method = method or ''
                request.params = list(params)
            except Exception:
                pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def finish_request(self, request, client_address):
        tls = self.double.tls
        if tls is None:
            return super().finish_request(request, client_address)
        # The handshake runs in the connection's own thread, so a client
        # that refuses the certificate (or never finishes) holds up no other.
        try:
            conn = tls.wrap_socket(request, server_side=True)
        except OSError:          # ssl.SSLError among them: a refused certificate
            return
        try:
            super().finish_request(conn, client_address)
            # close_notify before the close, so that an answer that ends with
            # the connection reads as whole, not as cut off.
            conn.settimeout(5)
            conn.unwrap()
        except OSError:
            pass
        finally:
            conn.close()


def main():
    parser = argparse.ArgumentParser(description='Zope 5.13 test double')
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--user', default='')
    parser.add_argument('--password', default='')
    parser.add_argument('--old-zope', action='store_true')
    parser.add_argument('--no-xmlrpc', action='store_true')
    parser.add_argument('--tls-cert', default='', help='serve HTTPS with this certificate (PEM)')
    parser.add_argument('--tls-key', default='', help='and this key (PEM)')
    # The stock test instance's second user (/work/shared/zope/README.md),
    # known unless switched off with --viewer ''.
    parser.add_argument('--viewer', default='viewer')
    parser.add_argument('--viewer-password', default='viewer')
    opts = parser.parse_args()
    if bool(opts.tls_cert) != bool(opts.tls_key):
        parser.error('--tls-cert and --tls-key go together')

    tls = tls_context(opts.tls_cert, opts.tls_key) if opts.tls_cert else None
    double = Double(opts.user, opts.password, opts.old_zope, not opts.no_xmlrpc,
                    opts.viewer, opts.viewer_password, tls)
    server = Server(('127.0.0.1', opts.port), Handler)
    server.double = double
    double.port = server.server_address[1]

    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdout.write('PORT %d\n' % double.port)
    sys.stdout.flush()
    try:
        while sys.stdin.buffer.read(65536):
            pass
    except (OSError, KeyboardInterrupt):
        pass
    os._exit(0)
