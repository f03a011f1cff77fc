#!/usr/bin/env python3
"""A real Zope (5.13 or 6.2, XML-RPC on or off) in the test double's place.

Stands in front of a running real Zope as a site's web server does, with a
virtual host: every request that reaches it goes on to the real server
below /VirtualHostBase/http/127.0.0.1:<own port>/<folder>/VirtualHostRoot,
so that a folder of its own, made fresh at the start and removed at the
end, is the whole site the tests see, and the server builds every address
for this front.  Only the request target changes on the way; the answers
come back byte for byte as the real server sent them.

    real_front.py --zope HOST:PORT [--port 0] [--user admin --password admin]
                  [--tls-cert FILE --tls-key FILE]

It speaks the double's control interface (tests/zope/zope_double.py) for
what a real server can do: load and read the tree, the log of requests,
a lock held by someone else.  What only the double can do (crafted answers,
refusing the next edit, an older Zope) is refused with a 400 that says
so.  With a certificate and key it serves HTTPS to the tests, as a site's
TLS front does, and the server builds https addresses for it.  It prints "PORT <n>" once it listens and runs until its stdin
ends or it gets SIGTERM; then it removes its folder, its colleague user and
its tree reader again.

--user/--password are the real server's Manager, used to build and read
the folder; the tests' own requests carry their own credentials.

The folder is built over XML-RPC where the server answers it, and over
plain HTTP where it has XML-RPC switched off (asked once, at the start):
form posts to the management methods the ZMI's own forms post to, PUT and
WebDAV, each chosen so that it makes the same object as the XML-RPC call
(/work/shared/ZOPE-HTTP.md records the answers).  QUILLET_REAL_FRONT_BUILD=http
builds over plain HTTP on a server that has XML-RPC on as well, which is
how tests/zope/real_front_build_test.py compares the two ways.
"""

import argparse
import ast
import base64
import html
import http.client
import json
import os
import random
import secrets
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse
import xmlrpc.client as xmlrpclib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from double.server import jsonable  # noqa: E402

# Reads the folder's tree in one call; a Script (Python) at the server's
# root, named for this front, outside the folder the tests list.
TREE_SCRIPT = '''\
def node(o):
    mt = o.meta_type
    d = {'id': o.getId(), 'meta_type': mt, 'title': o.title}
    if mt in ('DTML Method', 'DTML Document'):
        d['source'] = o.document_src()
    elif mt == 'Page Template':
        d['source'] = o.read()
        d['content_type'] = o.content_type
    elif mt == 'Script (Python)':
        d['source'] = o.body()
        d['params'] = o.params()
    elif mt in ('File', 'Image'):
        d['content_type'] = o.getContentType()
        d['size'] = o.get_size()
    if mt in ('Folder', 'DTML Document', 'File', 'Image'):
        d['properties'] = [{'id': p['id'], 'type': p['type'], 'value': o.getProperty(p['id'])}
                           for p in o.propertyMap()
                           if p['id'] not in ('title', 'content_type') and p['type'] != 'date']
    if o.isPrincipiaFolderish:
        d['children'] = [node(c) for c in o.objectValues()]
    return d
return node(context)
'''


class Front:
    def __init__(self, zope, user, password, tls=None):
        self.zope = zope
        self.tls = tls           # an ssl.SSLContext: this front serves HTTPS, as a site's TLS front does
        self.user = user
        self.password = password
        self.folder = 'quillet_e2e_%d' % os.getpid()
        self.tree_script = self.folder + '_tree'
        self.colleague = self.folder + '_colleague'
        self.colleague_password = secrets.token_hex(16)
        self.port = 0
        self.lock = threading.Lock()
        self.log = []
        self.locks = []          # (path, token) held by the colleague
        self.closed = False
        self.clients = set()     # open connections from the tests
        self.restarted = False
        self.xmlrpc = True       # the server takes XML-RPC (asked at the start)

    # -- the real server, as its Manager ----------------------------------

    def call(self, path, method, *params):
        """One XML-RPC call as the Manager.  Zope answers an add with a
        redirect to the management page (302) where a browser asked; that
        is success here, as it is for Quillet."""
        # A CR goes as a character reference: an XML parser turns a bare one
        # (and CR LF) into LF, and a source must arrive as it was given.
        body = xmlrpclib.dumps(params, method, allow_none=True).replace('\r', '&#13;').encode('utf-8')
        status, answer = self.post('/' + path.strip('/'), 'text/xml', body)
        if status == 302:
            return None
        if status != 200:
            raise ValueError('%s on /%s: %d %s' % (method, path, status, answer[:300]))
        return xmlrpclib.loads(answer)[0][0]

    def post(self, path, content_type, body):
        """A POST as the Manager; the status and the body of the answer."""
        # Every case adds its folder, its tree Script and its colleague at the
        # root and in /acl_users, so cases running side by side write the same
        # two objects.  Zope retries a write that meets a ConflictError three
        # times and then lets it through to waitress, whose answer is a bare
        # 500 (seen with 160 folder adds at once on the root of a real 5.13:
        # "database conflict error (oid 0x01, class OFS.Application.Application").
        # The transaction was aborted, so the call goes again after a while.
        for attempt in range(8):
            status, headers, answer = self.request('POST', path, {'Content-Type': content_type}, body)
            if status != 500 or b'(generated by waitress)' not in answer:
                break
            time.sleep(random.uniform(0.05, 0.25) * (attempt + 1))
        return status, answer

    def form(self, path, method, fields):
        """The form post a ZMI form sends to path/method, as the Manager:
        fields is a list of (name, value), each value a text field of a
        multipart/form-data body (no file part, so the method sees a str
        as it does over XML-RPC, and no size limit: ZOPE-HTTP.md §4).
        Success is 200 (a management page), 302 (to one) or 204 (a method
        that returns nothing)."""
        boundary = 'quillet' + secrets.token_hex(12)
        body = b''
        for name, value in fields:
            body += ('--%s\r\nContent-Disposition: form-data; name="%s"\r\n\r\n' % (boundary, name)).encode('utf-8')
            body += (value if isinstance(value, bytes) else str(value).encode('utf-8')) + b'\r\n'
        body += ('--%s--\r\n' % boundary).encode('ascii')
        target = '/' + '/'.join(urllib.parse.quote(s) for s in (path.strip('/') + '/' + method).split('/') if s)
        status, answer = self.post(target, 'multipart/form-data; boundary=' + boundary, body)
        if status not in (200, 204, 302):
            raise ValueError('%s on /%s: %d %s' % (method, path, status, answer[:300]))

    def do(self, path, method, names, *params):
        """The management method at path with these parameters: an XML-RPC
        call where the server takes one, else the form post with the same
        values under names (None: a parameter the form leaves out).  A list
        goes as one name:list field per item, as the ZMI's checkboxes do,
        an empty one as an empty name:tokens field; either way the method
        gets the list."""
        if self.xmlrpc:
            return self.call(path, method, *params)
        fields = []
        for name, value in zip(names, params):
            if name is None:
                continue
            if isinstance(value, (list, tuple)):
                fields += [(name + ':list', v) for v in value] if value else [(name + ':tokens', '')]
            else:
                fields.append((name, value))
        self.form(path, method, fields)
        return None

    def answers_xmlrpc(self):
        """Whether the server takes XML-RPC: with it switched off, every
        POST of text/xml is a 400 "Unsupported request type" before
        anything else (ZOPE-HTTP.md §1)."""
        if os.environ.get('QUILLET_REAL_FRONT_BUILD') == 'http':
            return False
        status, answer = self.post('/', 'text/xml', xmlrpclib.dumps((), 'getId').encode('utf-8'))
        return not (status == 400 and b'Unsupported request type' in answer)

    def request(self, verb, path, headers, body=b'', colleague=False):
        user, password = (self.colleague, self.colleague_password) if colleague else (self.user, self.password)
        host, _, port = self.zope.rpartition(':')
        conn = http.client.HTTPConnection(host, int(port), timeout=120)
        try:
            token = base64.b64encode(('%s:%s' % (user, password)).encode()).decode()
            conn.request(verb, path, body=body or None,
                         headers=dict(headers, Authorization='Basic ' + token))
            answer = conn.getresponse()
            return answer.status, dict(answer.headers), answer.read()
        finally:
            conn.close()

    def folder_path(self, path=''):
        return '/'.join(s for s in [self.folder] + path.split('/') if s)

    def start(self):
        try:
            self.make_site()
        except Exception:
            self.stop()   # what was made goes again
            raise

    def make_site(self):
        self.xmlrpc = self.answers_xmlrpc()
        self.do('', 'manage_addFolder', ['id', 'title'], self.folder, '')
        self.do('manage_addProduct/PythonScripts', 'manage_addPythonScript', ['id'], self.tree_script)
        self.do(self.tree_script, 'ZPythonScriptHTML_editAction', [None, 'title', 'params', 'body'],
                None, '', '', TREE_SCRIPT)
        # Published by their docstrings, like the other two methods of the
        # user folder used here.
        self.do('acl_users', 'userFolderAddUser', ['name', 'password', 'roles', 'domains'],
                self.colleague, self.colleague_password, ['Manager'], [])

    def stop(self):
        with self.lock:
            if self.closed:
                return
            self.closed = True
        for path, token in self.locks:
            try:
                self.webdav('UNLOCK', path, {'Lock-Token': '<%s>' % token}, colleague=True)
            except OSError:
                pass
        # One at a time: a start that failed half way made only some.
        for call in (lambda: self.do('', 'manage_delObjects', ['ids'], [self.folder]),
                     lambda: self.do('', 'manage_delObjects', ['ids'], [self.tree_script]),
                     lambda: self.do('acl_users', 'userFolderDelUsers', ['names'], [self.colleague])):
            try:
                call()
            except (OSError, ValueError, xmlrpclib.Error) as e:
                sys.stderr.write('real_front: cleaning up failed: %s\n' % e)

    def webdav(self, verb, path, headers, body=b'', colleague=False):
        return self.request(verb, '/' + self.folder_path(path), headers, body, colleague)

    def tree(self):
        if self.xmlrpc:
            tree = self.call(self.folder, self.tree_script)
        else:
            # Published, the script's dictionary comes as its Python repr
            # (text/plain); read back as XML-RPC hands it over, every tuple a
            # list.  Unlike XML-RPC's, this reading keeps a CR as it is.
            status, _, answer = self.request('GET', '/%s/%s' % (self.folder, self.tree_script), {})
            if status != 200:
                raise ValueError('the tree of /%s: %d %s' % (self.folder, status, answer[:300]))
            tree = as_lists(ast.literal_eval(answer.decode('utf-8')))
        self.add_data('', tree)
        return tree

    def add_data(self, path, node):
        # A File's bytes as the server hands them out.
        for child in node.get('children', []):
            here = path + '/' + child['id']
            if child['meta_type'] in ('File', 'Image'):
                status, _, data = self.webdav('GET', here, {})
                try:
                    child['data'] = data.decode('utf-8')
                except UnicodeDecodeError:
                    child['data_b64'] = base64.b64encode(data).decode('ascii')
            self.add_data(here, child)

    def load(self, data):
        ids = [c['id'] for c in self.tree().get('children', [])]
        if ids:
            self.do(self.folder, 'manage_delObjects', ['ids'], ids)
        for child in data.get('children', []) or []:
            self.add('', child)

    def add(self, parent, node):
        where = self.folder_path(parent)
        oid, mt, title = node['id'], node.get('meta_type', 'Folder'), node.get('title', '')
        path = parent + '/' + oid
        here = self.folder_path(path)
        source = node.get('source', '')
        if mt == 'Folder':
            self.do(where, 'manage_addFolder', ['id', 'title'], oid, title)
        elif mt in ('DTML Method', 'DTML Document'):
            # The source as the text field "file", not a file part: the
            # method gets a str either way (ZOPE-HTTP.md §2).
            self.do(where, 'manage_add' + mt.replace(' ', ''), ['id', 'title', 'file'], oid, title, source)
        elif mt == 'Page Template':
            self.do(where + '/manage_addProduct/PageTemplates', 'manage_addPageTemplate', ['id', 'title', 'text'],
                    oid, title, source)
            if node.get('content_type', 'text/html') != 'text/html':
                # pt_edit is not published; a PUT sets the type.
                self.webdav('PUT', path, {'Content-Type': node['content_type']}, source.encode('utf-8'))
        elif mt == 'Script (Python)':
            self.do(where + '/manage_addProduct/PythonScripts', 'manage_addPythonScript', ['id'], oid)
            # ZPythonScript_edit is not published; the form's action is.
            self.do(here, 'ZPythonScriptHTML_editAction', [None, 'title', 'params', 'body'],
                    None, title, node.get('params', ''), source)
        elif mt in ('File', 'Image'):
            if 'data_b64' in node:
                data = base64.b64decode(node['data_b64'])
            else:
                data = node.get('data', '').encode('utf-8')
            # manage_addFile takes no bytes over XML-RPC; the File's PUT does.
            # (nor as a form's text field: ZOPE-HTTP.md §2).
            self.do(where, 'manage_addFile' if mt == 'File' else 'manage_addImage', ['id', 'file', 'title'],
                    oid, '', title)
            self.webdav('PUT', path, {'Content-Type': node.get('content_type') or 'application/octet-stream'}, data)
            if node.get('content_type'):
                # A PUT takes the type from the name where it can (f.txt is
                # text/plain whatever the header says); this sets it.
                self.do(here, 'manage_edit', ['title', 'content_type'], title, node['content_type'])
        elif mt == 'User Folder' and oid == 'acl_users':
            self.do(where + '/manage_addProduct/OFSP', 'manage_addUserFolder', [])
        else:
            raise ValueError('a real server cannot make a "%s" here; only the double can' % mt)
        for prop in node.get('properties', []) or []:
            value = prop['value']
            if prop['type'] == 'tokens' and isinstance(value, list):
                value = ' '.join(value)   # Zope reads tokens from one string
            self.do(here, 'manage_addProperty', ['id', 'value', 'type'], prop['id'], value, prop['type'])
        if node.get('locked_by'):
            self.lock_as(path, node['locked_by'])
        for child in node.get('children', []) or []:
            self.add(path, child)

    def lock_as(self, path, owner):
        body = ('<?xml version="1.0" encoding="utf-8"?><d:lockinfo xmlns:d="DAV:"><d:lockscope><d:exclusive/>'
                '</d:lockscope><d:locktype><d:write/></d:locktype><d:owner>%s</d:owner></d:lockinfo>'
                % html.escape(owner, quote=False)).encode('utf-8')
        _, headers, _ = self.webdav('LOCK', path, {'Content-Type': 'text/xml; charset="utf-8"', 'Depth': '0',
                                                   'Timeout': 'Second-3600'}, body, colleague=True)
        token = headers.get('Lock-Token', '').strip('<>')
        self.locks.append((path, token))
        return token

    # -- the double's control interface ------------------------------------

    def control(self, method, what, body):
        if method == 'GET' and what == 'tree':
            return {'children': self.tree().get('children', [])}
        if method == 'GET' and what == 'requests':
            with self.lock:
                return list(self.log)
        data = json.loads(body.decode('utf-8') or '{}')
        if method == 'POST' and what == 'load':
            self.load(data)
        elif method == 'POST' and what == 'reset-log':
            with self.lock:
                self.log = []
        elif method == 'POST' and what == 'config' and set(data) == {'tls_cert', 'tls_key'} and self.tls:
            # Another certificate from the next connection on, as after a
            # restart of the site's TLS front: the open ones end (once this
            # one has its answer).
            self.tls = tls_context(data['tls_cert'], data['tls_key'])
            self.restarted = True
        elif method == 'POST' and what == 'lock':
            return {'token': self.lock_as(data['path'], data.get('owner', '') or data.get('user', ''))}
        else:
            raise ValueError('only the double can do "%s" (%s); a real server cannot' % (what, body[:200]))
        return {'ok': True}

    def record(self, method, target, version, headers, body, status):
        entry = {'method': method, 'path': target.encode('latin-1', 'replace').decode('utf-8', 'replace'),
                 'xmlrpc_method': '', 'params': [], 'headers': headers,
                 'body': body.decode('utf-8', 'replace'), 'status': status, 'version': version}
        content_type = next((v for k, v in headers.items() if k.lower() == 'content-type'), '')
        if method == 'POST' and 'text/xml' in content_type:
            try:
                params, name = xmlrpclib.loads(body)
                entry['xmlrpc_method'] = name or ''
                entry['params'] = [jsonable(p) for p in params]
            except Exception:
                pass
        with self.lock:
            self.log.append(entry)


def as_lists(value):
    """A value as XML-RPC carries it: tuples become lists."""
    if isinstance(value, dict):
        return {k: as_lists(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [as_lists(v) for v in value]
    return value


# -- relaying -----------------------------------------------------------------

class Stream:
    """Reads an HTTP message's pieces off a socket."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = b''

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            return False
        self.buf += data
        return True

    def head(self):
        while b'\r\n\r\n' not in self.buf:
            if not self.fill():
                if self.buf:
                    raise ConnectionError('the message ended inside its head')
                return None
        end = self.buf.index(b'\r\n\r\n') + 4
        raw, self.buf = self.buf[:end], self.buf[end:]
        return raw

    def exactly(self, n):
        while len(self.buf) < n:
            if not self.fill():
                break
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def line(self):
        while b'\r\n' not in self.buf:
            if not self.fill():
                break
        if b'\r\n' not in self.buf:
            out, self.buf = self.buf, b''
            return out
        end = self.buf.index(b'\r\n') + 2
        out, self.buf = self.buf[:end], self.buf[end:]
        return out

    def chunked(self):
        """The raw chunked body and its decoded bytes."""
        raw, data = b'', b''
        while True:
            size_line = self.line()
            raw += size_line
            size = int(size_line.split(b';')[0].strip() or b'0', 16)
            if size == 0:
                while True:
                    trailer = self.line()
                    raw += trailer
                    if trailer in (b'\r\n', b''):
                        return raw, data
            chunk = self.exactly(size + 2)
            raw += chunk
            data += chunk[:size]

    def rest(self):
        while self.fill():
            pass
        out, self.buf = self.buf, b''
        return out


def parse_head(raw):
    lines = raw.decode('latin-1').split('\r\n')
    first = lines[0]
    headers = {}
    for line in lines[1:]:
        if ':' in line:
            k, _, v = line.partition(':')
            headers[k.strip()] = v.strip()
    return first, headers


def header(headers, name):
    return next((v for k, v in headers.items() if k.lower() == name), None)


def read_body(stream, headers):
    if 'chunked' in (header(headers, 'transfer-encoding') or '').lower():
        return stream.chunked()
    n = int(header(headers, 'content-length') or 0)
    data = stream.exactly(n)
    return data, data


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def serve(front, client):
    if front.tls is not None:
        # The handshake in the connection's own thread: a client that
        # refuses the certificate holds up no other.
        try:
            client = front.tls.wrap_socket(client, server_side=True)
        except OSError:
            client.close()
            return
    with front.lock:
        front.clients.add(client)
    try:
        serve_connection(front, client)
    finally:
        with front.lock:
            front.clients.discard(client)


def serve_connection(front, client):
    stream = Stream(client)
    try:
        while True:
            raw_head = stream.head()
            if raw_head is None:
                return
            first, headers = parse_head(raw_head)
            parts = first.split(' ')
            if len(parts) != 3:
                return
            method, target, version = parts
            raw_body, body = read_body(stream, headers)
            if target.startswith('/__double__/'):
                answer_control(front, client, method, target[len('/__double__/'):], body)
                return
            keep = relay(front, client, method, target, version, raw_head, raw_body, headers, body)
            if not keep:
                return
    except (OSError, ValueError):
        pass
    finally:
        if isinstance(client, ssl.SSLSocket):
            try:
                # close_notify first: an answer that ends with the
                # connection reads as whole.
                client.settimeout(5)
                client.unwrap()
            except OSError:
                pass
        client.close()


def answer_control(front, client, method, what, body):
    try:
        out, status = json.dumps(front.control(method, what, body)).encode('utf-8'), '200 OK'
    except Exception as e:
        out, status = json.dumps({'error': str(e)}).encode('utf-8'), '400 Bad Request'
    client.sendall(('HTTP/1.0 %s\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n'
                    % (status, len(out))).encode('latin-1') + out)
    if front.restarted:
        front.restarted = False
        with front.lock:
            others = [c for c in front.clients if c is not client]
        for c in others:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def relay(front, client, method, target, version, raw_head, raw_body, headers, body):
    if target.startswith('http://') or target.startswith('https://'):
        target = '/' + target.split('/', 3)[3] if target.count('/') >= 3 else '/'
    scheme = 'https' if front.tls is not None else 'http'
    inner = '/VirtualHostBase/%s/127.0.0.1:%d/%s/VirtualHostRoot%s' % (scheme, front.port, front.folder, target)
    first_end = raw_head.index(b'\r\n')
    upstream_head = ('%s %s %s' % (method, inner, version)).encode('latin-1') + raw_head[first_end:]
    host, _, port = front.zope.rpartition(':')
    upstream = socket.create_connection((host, int(port)), timeout=300)
    status = 0
    try:
        upstream.sendall(upstream_head + raw_body)
        answers = Stream(upstream)
        while True:
            answer_head = answers.head()
            if answer_head is None:
                break
            status_line, answer_headers = parse_head(answer_head)
            status = int(status_line.split(' ')[1])
            if 100 <= status < 200:
                client.sendall(answer_head)
                continue
            closes = 'close' in (header(answer_headers, 'connection') or '').lower() or \
                status_line.startswith('HTTP/1.0') and \
                'keep-alive' not in (header(answer_headers, 'connection') or '').lower()
            if closes:
                # The server ends the message by closing: whatever it sends
                # (waitress sends a body even after a HEAD) goes on as is.
                raw = answers.rest()
            elif method != 'HEAD' and status not in (204, 304):
                raw, _ = read_body(answers, answer_headers)
            else:
                raw = b''
            # In the log before the client has the answer, as in the double:
            # a test that reads the log after a call finds the call there.
            front.record(method, target, version, headers, body, status)
            client.sendall(answer_head + raw)
            return not closes and version == 'HTTP/1.1' and \
                'close' not in (header(headers, 'connection') or '').lower()
    finally:
        upstream.close()
    front.record(method, target, version, headers, body, status)
    return False


def main():
    parser = argparse.ArgumentParser(description='a real Zope in the test double\'s place')
    parser.add_argument('--zope', required=True, help='HOST:PORT of the real server')
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--user', default='admin')
    parser.add_argument('--password', default='admin')
    parser.add_argument('--tls-cert', default='', help='serve HTTPS with this certificate (PEM)')
    parser.add_argument('--tls-key', default='', help='and this key (PEM)')
    opts = parser.parse_args()

    tls = tls_context(opts.tls_cert, opts.tls_key) if opts.tls_cert else None
    front = Front(opts.zope, opts.user, opts.password, tls)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', opts.port))
    listener.listen(64)
    front.port = listener.getsockname()[1]
    front.start()

    def accept():
        while True:
            client, _ = listener.accept()
            threading.Thread(target=serve, args=(front, client), daemon=True).start()

    class Stop(Exception):
        pass

    stopping = []

    def on_term(*_):
        if not stopping:
            raise Stop()

    signal.signal(signal.SIGTERM, on_term)
    threading.Thread(target=accept, daemon=True).start()
    sys.stdout.write('PORT %d\n' % front.port)
    sys.stdout.flush()
    try:
        while sys.stdin.buffer.read(65536):
            pass
    except (OSError, KeyboardInterrupt, Stop):
        pass
    # A SIGTERM now (the launcher sends one after closing stdin) must not
    # cut the clean-up short.
    stopping.append(True)
    front.stop()
    os._exit(0)


if __name__ == '__main__':
    main()
