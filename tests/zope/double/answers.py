"""Requests and answers."""

import re
import time
import xmlrpc.client as xmlrpclib
from urllib.parse import parse_qsl, unquote, unquote_to_bytes

from .constants import ERROR_HTML, FORM_MEMORY_LIMIT, WAITRESS_500


class Request:
    def __init__(self, method, target, version, headers, body, server_port, scheme='http'):
        self.method = method
        self.scheme = scheme
        self.target = target
        self.version = version
        self.headers = headers           # lower-case names
        self.body = body
        self.server_port = server_port
        path, _, self.query = target.partition('?')
        if path.startswith('http://') or path.startswith('https://'):
            path = '/' + path.split('/', 3)[3] if path.count('/') >= 3 else '/'
        self.raw_path = path
        # As WSGIPublisher.publish_module: waitress hands PATH_INFO over as
        # latin-1, Zope turns it back into bytes and decodes them as UTF-8.
        self.path = unquote_to_bytes(path.encode('latin-1', 'replace')).decode('utf-8', 'replace')
        self.host = headers.get('host') or '127.0.0.1:%d' % server_port
        # As HTTPRequest.setServerURL: the scheme's default port dropped
        # (default_port = {'http': 80, 'https': 443}).
        default = ':443' if scheme == 'https' else ':80'
        if self.host.endswith(default):
            self.host = self.host[:-len(default)]
        # The fields as they came; publishing marshals them into the form
        # by their names' types (converters.marshal_form).
        self.form_pairs = parse_qsl(self.query, keep_blank_values=True)
        if method == 'POST' and headers.get('content-type', '').lower().startswith(
                'application/x-www-form-urlencoded') and len(body) <= FORM_MEMORY_LIMIT:
            self.form_pairs += parse_qsl(body.decode('latin-1'), keep_blank_values=True)
        self.form = dict(self.form_pairs)
        self.cookies = parse_cookies(headers.get('cookie', ''))
        self.xmlrpc_method = ''
        self.params = []


def parse_cookies(text):
    # As ZPublisher/HTTPRequest.py parse_cookie with the default cookie value
    # policy (ZPublisher/cookie.py: values are unquoted).
    result = {}
    qparm = re.compile('([\x00- ]*([^\x00- ;,="]+)="([^"]*)"([\x00- ]*[;,])?[\x00- ]*)')
    parm = re.compile('([\x00- ]*([^\x00- ;,="]+)=([^;]*)([\x00- ]*[;,])?[\x00- ]*)')
    paramless = re.compile('([\x00- ]*([^\x00- ;,="]+)[\x00- ]*[;,][\x00- ]*)')
    while text:
        mo = qparm.match(text) or parm.match(text)
        if mo:
            n, name, value = len(mo.group(1)), mo.group(2), mo.group(3)
        else:
            mo = paramless.match(text)
            if not mo:
                break
            n, name, value = len(mo.group(1)), mo.group(2), ''
        if name not in result:
            result[name] = unquote(value)
        text = text[n:]
    return result


class Answer:
    def __init__(self, status, body=b'', content_type=None):
        self.status = status
        self.body = body
        self.headers = []                # (name, value), names as Zope sets them
        self.streamed = False            # written piece by piece: no Content-Length
        if content_type is not None:
            self.headers.append(('Content-Type', content_type))


class Streamed(bytes):
    """Data a method writes to the response piece by piece, as File
    manage_DAVget RESPONSE.writes each Pdata chunk of a File of 64 KiB or
    more (OFS/Image.py): the answer has neither Content-Length nor
    Content-Type, and its body ends when the connection closes (HTTP/1.0)
    or comes chunked (HTTP/1.1).  Measured on Zope 5.13 and 6.2
    (ZOPE-HTTP.md, section 0)."""


# OFS/Image.py _read_data: data under 1 << 16 stays one bytes object.
PDATA_CHUNK = 1 << 16


def zope_headers(answer):
    # As WSGIResponse.listHeaders: Date and X-Powered-By come from Zope.
    answer.headers.insert(0, ('X-Powered-By', 'Zope (www.zope.dev), Python (www.python.org)'))
    answer.headers.insert(0, ('Date', http_date()))
    return answer


def http_date(t=None):
    # As zope.datetime rfc1123_date: whole seconds, GMT; now by default.
    return time.strftime('%a, %d %b %Y %H:%M:%S GMT', time.gmtime(t))


def with_charset(ctype):
    # As HTTPResponse.setBody: a text type without a charset gets the one
    # the text is sent in.
    if ctype.startswith('text/') and 'charset=' not in ctype:
        return ctype + '; charset=utf-8'
    return ctype


def error_page(err):
    # As zExceptions HTTPException.__call__: the page and its content type
    # only; an exception without a message (Locked(), PreconditionFailed())
    # has an empty body.
    body = ERROR_HTML.format(title=err.title, detail=err.detail).encode('utf-8') if err.detail else b''
    return Answer(err.status, body, 'text/html;charset=utf-8')


def waitress_500():
    return Answer(500, WAITRESS_500, 'text/plain; charset=utf-8')


def unauthorized_answer(realm='Zope'):
    # As WSGIPublisher.transaction_pubevents + HTTPResponse._unauthorized:
    # status 401, the challenge, an empty body.
    a = Answer(401, b'')
    a.headers.append(('WWW-Authenticate', 'basic realm="%s", charset="UTF-8"' % realm))
    return zope_headers(a)


def xmlrpc_text(data):
    # As HTTPResponse._encode_unicode: the XML preamble names the charset.
    if data.startswith('<?xml'):
        data = '<?xml version="1.0" encoding="utf-8" ?>' + data[data.find('?>') + 2:]
    return data.encode('utf-8', 'replace')


def xmlrpc_fault(message):
    # As ZPublisher/xmlrpc.py Response.exception: Fault(-1, 'Unexpected Zope
    # exception: ...') with status 200.
    f = xmlrpclib.Fault(-1, 'Unexpected Zope exception: %s' % message)
    return xmlrpclib.dumps(f, methodresponse=1, allow_none=True)
