#!/usr/bin/env python3
"""The Zope test double beside a real Zope 5.13, on the requests Quillet sends.

Each operation of the TABLE below is a short sequence of requests built as
Quillet builds them (src/session/ZopeSession.cpp, ZopeSession_Objects.cpp,
Kinds.cpp): XML-RPC calls, the probe's GET, PUT, a WebDAV lock.  Every
request goes to both servers in turn, and the answers are compared on what
Quillet reads of them:

  - the status;
  - Content-Type, Location, WWW-Authenticate, the names of the cookies set
    (and whether a cookie is set or expired), whether a Lock-Token comes;
  - the body: XML-RPC answers as the values xmlrpc.client reads from them
    (a management page inside a string by its title and alerts), HTML pages
    by their title and main message (a Site Error page's text, the
    management page's alerts), everything else (the probe's listing, a
    source read by GET) byte for byte, lock tokens aside.

The real server's address is the one line "127.0.0.1:PORT" of the file
$QUILLET_REAL_ZOPE_DIR/address; the double is started here (zope_double.py
--port 0 --user admin --password admin), and knows the viewer/viewer user
as the real test instance does.  Both work in a fresh folder of the root
made by the first requests and deleted at the end; the root's own probe,
which every folder acquires, is copied to the double when the real server
has one.  Each difference is printed; the exit status is 1 if there was
any, 77 (a skipped test) without a real server.

By hand:
    /work/shared/zope/real-zope start /tmp/rz 0          # prints PORT n
    mkdir -p /tmp/rzd && echo 127.0.0.1:n > /tmp/rzd/address
    QUILLET_REAL_ZOPE_DIR=/tmp/rzd python3 tests/zope/compare_servers.py

Only the Python standard library is used.
"""

import base64
import html
import json
import os
import random
import re
import socket
import subprocess
import sys
import xmlrpc.client

HERE = os.path.dirname(os.path.abspath(__file__))
DOUBLE = os.path.join(HERE, 'zope_double.py')
SKIPPED = 77

# The Host header both servers get, so that the URLs they write compare.
HOST = '127.0.0.1:8080'

CREDENTIALS = {
    'admin': ('admin', 'admin'),        # the Manager
    'viewer': ('viewer', 'viewer'),     # the Authenticated role only
    'wrong': ('admin', 'wrong'),
}

# The probe as Quillet installs it (src/lib/ProbeLib.cpp ProbeText).
PROBE = ('<dtml-if version>\n0.5B\n<dtml-else>\n<dtml-in "PARENTS[0].objectValues()">\n'
         '_id_<dtml-var id>=<dtml-var id>\ntitle_<dtml-var id>=<dtml-var title>\n'
         'size_<dtml-var id>=<dtml-var get_size>\ntype_<dtml-var id>=<dtml-var meta_type>\n'
         'datetime_<dtml-var id>=problem!\n</dtml-in>\n</dtml-if>\n')

LOCK_INFO = ('<?xml version="1.0" encoding="utf-8" ?>\n<D:lockinfo xmlns:D="DAV:">\n'
             '<D:lockscope><D:exclusive/></D:lockscope>\n<D:locktype><D:write/></D:locktype>\n'
             '<D:owner>Quillet</D:owner>\n</D:lockinfo>\n')

LOCK_DISCOVERY = ('<?xml version="1.0" encoding="utf-8"?>\n'
                  '<d:propfind xmlns:d="DAV:"><d:prop><d:lockdiscovery/></d:prop></d:propfind>')

BINARY = bytes(range(256))


def escape(text):
    # As Quillet's EscapeMarkup (src/net/xmlrpclib.cpp): &, < and >.
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def method_call(name, *params):
    # As Quillet's BuildMethodCall: the parameters as strings, already escaped.
    return ('<?xml version="1.0"?><methodCall><methodName>%s</methodName><params>%s</params></methodCall>'
            % (name, ''.join('<param><value><string>%s</string></value></param>' % p for p in params)))


# -- the requests -------------------------------------------------------------

def rpc(path, name, *params, user='admin', cookie=False):
    """An XML-RPC call as Quillet posts it."""
    return dict(method='POST', path=path, body=method_call(name, *params).encode('utf-8'),
                ctype='text/xml', user=user, cookie=cookie, what='%s %s' % (path, name))


def get(path, user='admin'):
    return dict(method='GET', path=path, user=user, what='GET ' + path)


def put(path, data, ctype, user='admin', headers=()):
    """A source stored as Quillet stores the other kinds (Kinds.cpp PutText)."""
    if isinstance(data, str):
        data = data.encode('utf-8')
    return dict(method='PUT', path=path, body=data, ctype=ctype, user=user, headers=list(headers),
                what='PUT %s (%s)' % (path, ctype))


def form(path, fields, user='admin'):
    """A form post as Quillet sends one (urlencoded; keys {key:...} as in
    paths)."""
    return dict(method='POST', path=path, body=fields, ctype='application/x-www-form-urlencoded', user=user,
                what='POST %s %s' % (path, fields))


def history(path, name, user='admin'):
    """An object's history by GET; its keys are kept under name, newest
    first, for the steps after it ({key:name:0} the newest)."""
    return dict(method='GET', path=path + '/manage_change_history', user=user, history=name,
                what='GET %s/manage_change_history' % path)


def dav(verb, path, body=b'', ctype=None, headers=(), keep=None):
    return dict(method=verb, path=path, body=body, ctype=ctype, user='admin', headers=list(headers),
                keep=keep, what='%s %s' % (verb, path))


DM_TEXT = '<p><dtml-var title> & <b>bold</b> "q" \'s\' \xe9 \u20ac</p>\n'
PT_TEXT = '<p tal:content="template/title">x \xe9</p>\n'
SCRIPT = '##title=Script two\n##parameters=a, b=1\n# \xe9\nreturn a\n'

# Operation: the requests Quillet sends for it, in order.  {F} is the
# folder of this run, created first; each operation sees what the ones
# before it left.
TABLE = [
    ('connect: looking for the probe, installing it, listing', [
        rpc('{F}', 'objectIds'),
        get('{F}/QuilletProbe'),
        rpc('{F}', 'manage_addDTMLDocument', 'QuilletProbe', ''),
        rpc('{F}/QuilletProbe', 'manage_edit', escape(PROBE), ''),
        get('{F}/QuilletProbe'),
    ]),
    ('add each kind', [
        rpc('{F}', 'manage_addFolder', 'sub', escape('Sub <folder>')),
        rpc('{F}', 'manage_addDTMLMethod', 'dm', escape('DM \xe9')),
        rpc('{F}/dm', 'manage_edit', escape(DM_TEXT), escape('DM \xe9')),
        rpc('{F}', 'manage_addDTMLDocument', 'dd', ''),
        rpc('{F}/manage_addProduct/PageTemplates', 'manage_addPageTemplate', 'pt', escape('PT \xe9'),
            escape(PT_TEXT)),
        rpc('{F}/manage_addProduct/PythonScripts', 'manage_addPythonScript', 'ps', 'PS'),
        rpc('{F}/manage_addProduct/PythonScripts', 'manage_addPythonScript', 'ps2'),
        put('{F}/ps2', SCRIPT, 'text/plain'),
        rpc('{F}/manage_addProduct/OFSP', 'manage_addFile', 'style.css', '', 'Style'),
        put('{F}/style.css', 'body { color: red; } /* \xe9 */\n', 'text/css'),
        rpc('{F}/manage_addProduct/OFSP', 'manage_addFile', 'data', '', ''),
        put('{F}/data', BINARY, 'application/octet-stream'),
        rpc('{F}', 'manage_addFolder', 'sub', ''),
        rpc('{F}', 'manage_addDTMLMethod', '_hidden', ''),
    ]),
    ('list folders and leaves', [
        get('{F}/QuilletProbe'),
        get('{F}/sub/QuilletProbe'),
        get('{F}/dm/QuilletProbe'),
        get('/{F}//QuilletProbe'),
        get('{F}/no_such_object/QuilletProbe'),
    ]),
    ('fetch each kind\'s source', [
        rpc('{F}/dm', 'document_src'),
        rpc('{F}/dm', 'manage_DAVget'),
        rpc('{F}/dd', 'manage_DAVget'),
        rpc('{F}/pt', 'manage_DAVget'),
        rpc('{F}/ps', 'manage_DAVget'),
        rpc('{F}/ps2', 'manage_DAVget'),
        rpc('{F}/style.css', 'manage_DAVget'),
        rpc('{F}/data', 'manage_DAVget'),
        get('{F}/dm/manage_DAVget'),
        get('{F}/pt/manage_DAVget'),
        get('{F}/ps2/manage_DAVget'),
        get('{F}/style.css/manage_DAVget'),
        get('{F}/data/manage_DAVget'),
    ]),
    ('title and content type', [
        rpc('{F}/dm', 'title_and_id'),
        rpc('{F}/dd', 'title_and_id'),
        rpc('{F}/pt', 'title_and_id'),
        rpc('{F}/style.css', 'getProperty', 'content_type'),
        rpc('{F}/data', 'getProperty', 'content_type'),
    ]),
    ('store each kind', [
        rpc('{F}/dm', 'manage_edit', escape('stored & <i>new</i>\n'), escape('New \xe9 "t"')),
        rpc('{F}/dm', 'manage_DAVget'),
        rpc('{F}/dm', 'title_and_id'),
        rpc('{F}/dm', 'manage_edit', escape('<dtml-if x>no end'), ''),
        rpc('{F}/dm', 'manage_DAVget'),
        rpc('{F}/pt', 'pt_edit', escape('<p>pt_edit</p>'), 'text/html'),
        put('{F}/pt', '<p>put \xe9</p>\n\n', 'text/html'),
        get('{F}/pt/manage_DAVget'),
        put('{F}/pt', '<p tal:bogus="x">bad attr</p>', 'text/html'),
        get('{F}/pt/manage_DAVget'),
        rpc('{F}/ps2', 'ZPythonScript_edit', 'a', escape('return a\n')),
        put('{F}/ps2', '##title=Stored\nreturn (a\n', 'text/plain'),
        get('{F}/ps2/manage_DAVget'),
        put('{F}/style.css', 'p { }\n', 'text/css'),
        get('{F}/style.css/manage_DAVget'),
        rpc('{F}/style.css', 'getProperty', 'content_type'),
        # A File stored as a DTML object is: its title becomes the text and
        # its content type the title.
        rpc('{F}/style.css', 'manage_edit', escape('as DTML\n'), escape('Title T')),
        rpc('{F}/style.css', 'getProperty', 'content_type'),
        rpc('{F}/style.css', 'title_and_id'),
        get('{F}/style.css/manage_DAVget'),
        rpc('{F}/style.css', 'manage_edit', 'Style', 'text/css'),
    ]),
    ('copy, cut and paste', [
        rpc('{F}', 'manage_copyObjects', 'dm'),
        rpc('{F}/sub', 'manage_pasteObjects', cookie=True),
        rpc('{F}/sub', 'manage_pasteObjects', cookie=True),
        rpc('{F}', 'manage_cutObjects', 'dd'),
        rpc('{F}/sub', 'manage_pasteObjects', cookie=True),
        rpc('{F}/sub', 'manage_pasteObjects', cookie=True),
        rpc('{F}', 'manage_cutObjects', 'sub'),
        rpc('{F}/sub', 'manage_pasteObjects', cookie=True),
        get('{F}/QuilletProbe'),
        get('{F}/sub/QuilletProbe'),
    ]),
    ('rename', [
        rpc('{F}/sub', 'manage_renameObject', 'copy_of_dm', 'renamed'),
        rpc('{F}/sub', 'manage_renameObject', 'dm', 'renamed'),
        rpc('{F}/sub', 'manage_renameObject', 'no_such_object', 'x'),
        get('{F}/sub/QuilletProbe'),
    ]),
    ('rename by WebDAV MOVE', [
        dav('MOVE', '{F}/sub/renamed', headers=['Destination: http://' + HOST + '/{F}/sub/dm', 'Overwrite: F']),
        dav('MOVE', '{F}/sub/dm', headers=['Destination: http://' + HOST + '/{F}/sub/_dm', 'Overwrite: F']),
        dav('MOVE', '{F}/sub/dm', headers=['Destination: http://' + HOST + '/{F}/sub/title', 'Overwrite: F']),
        dav('MOVE', '{F}/sub/dm', headers=['Destination: http://' + HOST + '/{F}/sub/with%20blank', 'Overwrite: F']),
        dav('MOVE', '{F}/sub/with%20blank', headers=['Destination: http://' + HOST + '/{F}/sub/renamed']),
        dav('MOVE', '{F}/sub/with%20blank', headers=['Destination: http://' + HOST + '/{F}/sub/dm', 'Overwrite: F']),
        get('{F}/sub/QuilletProbe'),
    ]),
    ('the Find tab', [
        get('{F}/manage_findForm?btn_submit=Find&search_sub%3Aint=1&obj_searchterm=html'),
        get('{F}/manage_findForm?btn_submit=Find&search_sub%3Aint=1&obj_searchterm=nowhere'),
        get('{F}/manage_findForm?btn_submit=Find&search_sub%3Aint=1&obj_metatypes%3Alist=File'),
        get('{F}/manage_findForm?btn_submit=Find&search_sub%3Aint=1', user='viewer'),
    ]),
    ('delete', [
        rpc('{F}/sub', 'manage_delObjects', 'renamed'),
        rpc('{F}/sub', 'manage_delObjects', 'no_such_object'),
        get('{F}/sub/QuilletProbe'),
    ]),
    ('refusals: the viewer, a wrong password, credentials that do not decode', [
        rpc('{F}/dm', 'manage_DAVget', user='viewer'),
        get('{F}/pt/manage_DAVget', user='viewer'),
        rpc('{F}/ps', 'manage_DAVget', user='viewer'),
        get('{F}/QuilletProbe', user='viewer'),
        get('{F}/sub/QuilletProbe', user='viewer'),
        rpc('{F}/dm', 'manage_edit', 'viewer', '', user='viewer'),
        put('{F}/pt', '<p>viewer</p>', 'text/html', user='viewer'),
        rpc('{F}', 'manage_addFolder', 'v', user='viewer'),
        rpc('{F}/sub', 'manage_renameObject', 'dm', 'v', user='viewer'),
        rpc('{F}/dm', 'manage_DAVget', user='wrong'),
        get('{F}/sub/QuilletProbe', user='wrong'),
        get('{F}/sub/QuilletProbe', user=None),
        get('{F}/QuilletProbe', user='malformed'),
        rpc('{F}/dm', 'manage_DAVget', user='malformed'),
    ]),
    ('a locked object', [
        dav('LOCK', '{F}/dm', LOCK_INFO.encode('utf-8'), 'text/xml; charset="utf-8"',
            ['Depth: 0', 'Timeout: Second-600'], keep='dm'),
        rpc('{F}/dm', 'manage_edit', 'locked?', ''),
        rpc('{F}', 'manage_delObjects', 'dm'),
        rpc('{F}', 'manage_renameObject', 'dm', 'dm_locked'),
        dav('LOCK', '{F}/pt', LOCK_INFO.encode('utf-8'), 'text/xml; charset="utf-8"',
            ['Depth: 0', 'Timeout: Second-600'], keep='pt'),
        put('{F}/pt', '<p>locked?</p>', 'text/html'),
        dav('UNLOCK', '{F}/dm', headers=['Lock-Token: <{lock:dm}>']),
        dav('UNLOCK', '{F}/pt', headers=['Lock-Token: <{lock:pt}>']),
        rpc('{F}/dm', 'manage_edit', 'unlocked\n', ''),
        rpc('{F}/dm', 'manage_DAVget'),
    ]),
    ('history: revisions, their sources, a restore', [
        history('{F}/dm', 'dm'),
        get('{F}/dm/manage_change_history?first_transaction:int=0&last_transaction:int=1'),
        get('{F}/dm/HistoricalRevisions/{key:dm:0}/manage_DAVget'),
        get('{F}/dm/HistoricalRevisions/{key:dm:2}/manage_DAVget'),
        get('{F}/dm/HistoricalRevisions/{key:dm:2}/manage_DAVget', user='viewer'),
        get('{F}/dm/HistoricalRevisions/1.2.3.4/manage_DAVget'),
        history('{F}/dm', 'viewer', user='viewer'),
        form('{F}/dm/manage_historyCopy', 'keys:list={key:dm:2}', user='viewer'),
        form('{F}/dm/manage_historyCopy', 'keys={key:dm:2}'),
        form('{F}/dm/manage_historyCopy', 'keys:list={key:dm:2}'),
        get('{F}/dm/manage_DAVget'),
        rpc('{F}/dm', 'title_and_id'),
        history('{F}/dm', 'dm'),
        history('{F}/pt', 'pt'),
        get('{F}/pt/HistoricalRevisions/{key:pt:1}/manage_DAVget'),
        form('{F}/pt/manage_historyCopy', 'keys:list={key:pt:1}'),
        get('{F}/pt/manage_DAVget'),
        history('{F}/style.css', 'css'),
        get('{F}/style.css/HistoricalRevisions/{key:css:1}/manage_DAVget'),
        history('{F}', 'folder'),
    ]),
    ('which objects of a folder are locked, and exports (ZopeSession_Locks.cpp, ZopeSession_Export.cpp)', [
        dav('LOCK', '{F}/dm', LOCK_INFO.encode('utf-8'), 'text/xml; charset="utf-8"',
            ['Depth: 0', 'Timeout: Second-3600'], keep='dm'),
        dav('PROPFIND', '{F}', LOCK_DISCOVERY.encode('utf-8'), 'text/xml; charset="utf-8"', ['Depth: 1']),
        dav('PROPFIND', '{F}/dm', LOCK_DISCOVERY.encode('utf-8'), 'text/xml; charset="utf-8"', ['Depth: 0']),
        dav('UNLOCK', '{F}/dm', headers=['Lock-Token: <{lock:dm}>']),
        dav('PROPFIND', '{F}/dm', LOCK_DISCOVERY.encode('utf-8'), 'text/xml; charset="utf-8"', ['Depth: 0']),
        get('{F}/manage_exportObject?id=dm&download:int=1'),
        get('{F}/manage_exportObject?id=sub&download:int=1'),
        get('{F}/manage_exportObject?id=no_such_object&download:int=1'),
        get('{F}/manage_exportObject?id=dm&download:int=1', user='viewer'),
    ]),
]


# -- talking to a server ------------------------------------------------------

class Answer:
    def __init__(self, raw):
        head, _, self.body = raw.partition(b'\r\n\r\n')
        lines = head.decode('latin-1').split('\r\n')
        m = re.match(r'HTTP/\d\.\d (\d{3})', lines[0] if lines else '')
        self.status = int(m.group(1)) if m else 0
        self.headers = [tuple(part.strip() for part in line.split(':', 1)) for line in lines[1:] if ':' in line]

    def all(self, name):
        return [v for k, v in self.headers if k.lower() == name.lower()]

    def one(self, name):
        values = self.all(name)
        return values[0] if values else None


class Server:
    def __init__(self, name, port):
        self.name = name
        self.port = port
        self.cookies = {}       # the clipboard cookie, as libcurl keeps it
        self.locks = {}         # lock tokens by the step's name for them
        self.keys = {}          # history keys, newest first, by the step's name for them

    def send(self, raw, timeout=60):
        with socket.create_connection(('127.0.0.1', self.port), timeout=timeout) as s:
            s.sendall(raw)
            chunks = []
            while True:
                data = s.recv(65536)
                if not data:
                    break
                chunks.append(data)
        return Answer(b''.join(chunks))

    def request(self, step, folder):
        """The step's request for this server, as Quillet sends it: HTTP/1.0,
        Basic credentials, the cookies it was given."""
        path = self.with_keys(step['path'].replace('{F}', '/' + folder))
        lines = ['%s %s HTTP/1.0' % (step['method'], path), 'Host: ' + HOST, 'User-Agent: Quillet',
                 'Accept: */*']
        user = step.get('user')
        if user == 'malformed':
            lines.append('Authorization: Basic !!!notbase64')
        elif user is not None:
            token = base64.b64encode(('%s:%s' % CREDENTIALS[user]).encode('utf-8')).decode('ascii')
            lines.append('Authorization: Basic ' + token)
        if step.get('ctype'):
            lines.append('Content-Type: ' + step['ctype'])
        for header in step.get('headers', ()):
            header = header.replace('{F}', folder)
            lines.append(re.sub(r'\{lock:(\w+)\}', lambda m: self.locks.get(m.group(1), 'none'), header))
        if step.get('cookie') and self.cookies:
            lines.append('Cookie: ' + '; '.join('%s=%s' % kv for kv in self.cookies.items()))
        body = step.get('body')
        if isinstance(body, str):
            body = self.with_keys(body).encode('utf-8')
        if body is not None:
            lines.append('Content-Length: %d' % len(body))
        return ('\r\n'.join(lines) + '\r\n\r\n').encode('utf-8') + (body or b'')

    def with_keys(self, text):
        def key(m):
            keys = self.keys.get(m.group(1), [])
            i = int(m.group(2))
            return keys[i] if i < len(keys) else 'none'
        return re.sub(r'\{key:(\w+):(\d+)\}', key, text)

    def keep(self, step, answer):
        for cookie in answer.all('Set-Cookie'):
            name, _, value = cookie.split(';', 1)[0].partition('=')
            if value == 'deleted':
                self.cookies.pop(name, None)
            else:
                self.cookies[name] = value
        if step.get('keep') and answer.one('Lock-Token'):
            self.locks[step['keep']] = answer.one('Lock-Token')
        if step.get('history'):
            self.keys[step['history']] = [k.decode('ascii') for k in HISTORY_KEY.findall(answer.body)]


# -- what is compared ---------------------------------------------------------

TOKEN = re.compile(rb'opaquelocktoken:[^<>\s]*')
# What differs between two servers in a history's entries: the times, the
# transaction ids and keys, the sizes of the records.
HISTORY_KEY = re.compile(rb"'key': '([0-9.]+)'")
HISTORY_OWN = [(re.compile(rb"DateTime\('[^']*'\)"), b'DateTime(*)'),
               (re.compile(rb"'tid': b(?:'(?:[^'\\]|\\.)*'|\"(?:[^\"\\]|\\.)*\")"), b"'tid': *"),
               (re.compile(rb"'size': \d+"), b"'size': *"), (HISTORY_KEY, b"'key': *")]


def text_of(fragment):
    """Text of an HTML fragment: tags dropped, entities read, blanks joined,
    the time the management screens add to a message dropped."""
    text = html.unescape(re.sub(r'<[^>]+>', ' ', fragment))
    text = re.sub(r'\(\d{4}-\d\d-\d\d \d\d:\d\d\)', '', text)
    return re.sub(r'\s+', ' ', text).strip()


def page_gist(page):
    """An HTML page by its title and main message: a Site Error page's
    message, the management screens' alerts."""
    m = re.search(r'<title>(.*?)</title>', page, re.S | re.I)
    title = m.group(1).strip() if m else None
    site = re.search(r'<p><strong>(.*?)</strong></p>\n\n(.*?)\n<hr noshade', page, re.S)
    if site:
        return ('page', title, text_of(site.group(1)), text_of(site.group(2)))
    alerts = [text_of(a) for a in re.findall(r'<div[^>]*class="[^"]*alert[^"]*"[^>]*>(.*?)</div>', page, re.S)]
    return ('page', title, [a for a in alerts if a])


def is_page(text):
    return '<title>' in text and '<html' in text[:500].lower()


def value_gist(value):
    if isinstance(value, str) and is_page(value):
        return page_gist(value)
    if isinstance(value, xmlrpc.client.Binary):
        return ('binary', value.data)
    if isinstance(value, (list, tuple)):
        return [value_gist(v) for v in value]
    if isinstance(value, dict):
        return {k: value_gist(v) for k, v in value.items()}
    return value


def body_gist(answer):
    body = answer.body
    ctype = answer.one('Content-Type') or ''
    if 'xml' in ctype and b'<methodResponse>' in body:
        try:
            values, _ = xmlrpc.client.loads(body)
        except xmlrpc.client.Fault as f:
            return ('fault', f.faultCode, f.faultString)
        except Exception as e:
            return ('unreadable XML-RPC', str(e), body)
        return ('xml-rpc', [value_gist(v) for v in values])
    if 'html' in ctype:
        text = body.decode('utf-8', 'replace')
        if is_page(text):
            return page_gist(text)
    if body.startswith(b"[{'time': DateTime("):
        for pattern, same in HISTORY_OWN:
            body = pattern.sub(same, body)
        return ('history', body)
    if ctype == 'application/data' and body.startswith(b'ZEXP'):
        # An export: the double's records are not Zope's pickles, only
        # their opening is the same.
        return ('export', body[:4])
    return ('bytes', TOKEN.sub(b'opaquelocktoken:*', body))


def gist(answer):
    """What Quillet reads of an answer, field by field."""
    cookies = []
    for cookie in answer.all('Set-Cookie'):
        name, _, value = cookie.split(';', 1)[0].partition('=')
        cookies.append((name, 'expired' if value == 'deleted' else 'set'))
    return {
        'status': answer.status,
        'Content-Type': answer.one('Content-Type'),
        'Location': answer.one('Location'),
        'WWW-Authenticate': answer.one('WWW-Authenticate'),
        'Set-Cookie': cookies,
        'Lock-Token': answer.one('Lock-Token') is not None,
        'Content-Disposition': answer.one('Content-Disposition'),
        'body': body_gist(answer),
    }


def shown(value, limit=300):
    text = repr(value)
    return text if len(text) <= limit else text[:limit] + '...'


# -- running ------------------------------------------------------------------

def start_double():
    proc = subprocess.Popen([sys.executable, DOUBLE, '--port', '0', '--user', 'admin', '--password', 'admin'],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    line = proc.stdout.readline().decode('ascii', 'replace')
    m = re.match(r'PORT (\d+)', line)
    if not m:
        proc.kill()
        raise RuntimeError('the double did not start: %r' % line)
    return proc, int(m.group(1))


def stop_double(proc):
    # Its stdin's end of file ends it.
    proc.stdin.close()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def copy_root_probe(real, double):
    """Every folder acquires the root's QuilletProbe: when the real server
    has one, the double's root gets the same, so that a folder without its
    own lists alike."""
    source = real.send(real.request(get('/QuilletProbe/manage_DAVget'), ''))
    if source.status != 200:
        return
    listing = real.send(real.request(get('/QuilletProbe'), '')).body.decode('utf-8', 'replace')
    m = re.search(r'^type_QuilletProbe=(.*)$', listing, re.M)
    tree = {'children': [{'id': 'QuilletProbe', 'meta_type': m.group(1) if m else 'DTML Document',
                          'title': '', 'source': source.body.decode('utf-8')}]}
    body = json.dumps(tree).encode('utf-8')
    raw = ('POST /__double__/load HTTP/1.0\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n'
           % len(body)).encode('ascii') + body
    if double.send(raw).status != 200:
        raise RuntimeError('the double did not take the root probe')


def run(real, double, folder):
    """Every request of the TABLE, to both; the differences found."""
    differences = []

    def both(step, operation):
        answers = {}
        for server in (real, double):
            answers[server.name] = server.send(server.request(step, folder))
            server.keep(step, answers[server.name])
        a, b = gist(answers['real']), gist(answers['double'])
        found = [(field, a[field], b[field]) for field in a if a[field] != b[field]]
        what = step['what'].replace('{F}', '/' + folder)
        print('%-6s %s: %s' % ('differ' if found else 'same', operation, what))
        for field, x, y in found:
            print('         %s\n           real:   %s\n           double: %s' % (field, shown(x), shown(y)))
        if found:
            differences.append((operation, what, ', '.join(field for field, _, _ in found)))

    both(rpc('/', 'manage_addFolder', folder, 'Server comparison'), 'the folder of this run')
    for operation, steps in TABLE:
        for step in steps:
            both(step, operation)
    return differences


def main():
    where = os.environ.get('QUILLET_REAL_ZOPE_DIR')
    if not where or not os.path.exists(os.path.join(where, 'address')):
        print('No real Zope: QUILLET_REAL_ZOPE_DIR names no folder with an address file; skipped.')
        return SKIPPED
    with open(os.path.join(where, 'address'), encoding='ascii') as f:
        host, _, port = f.read().strip().rpartition(':')
    if host not in ('127.0.0.1', 'localhost'):
        print('The real Zope must listen on loopback, not %s.' % host)
        return 1
    real = Server('real', int(port))
    try:
        real.send(real.request(get('/'), ''))
    except OSError as e:
        print('The real Zope at %s:%s does not answer: %s' % (host, port, e))
        return 1
    proc, double_port = start_double()
    double = Server('double', double_port)
    folder = 'quillet_compare_%06x' % random.randrange(16 ** 6)
    try:
        copy_root_probe(real, double)
        differences = run(real, double, folder)
    finally:
        try:
            gone = real.send(real.request(rpc('/', 'manage_delObjects', folder), '')).status
        except OSError as e:
            gone = e
        if gone != 200:
            print('The folder /%s could not be deleted from the real server (%s).' % (folder, gone))
        stop_double(proc)
    if differences:
        print('\n%d answers of the double differ from the real Zope\'s:' % len(differences))
        for operation, what, fields in differences:
            print('  %s: %s (%s)' % (operation, what, fields))
        return 1
    print('\nThe double answered every request as the real Zope did.')
    return 0


if __name__ == '__main__':
    sys.exit(main())
