"""PROPFIND: the multistatus answer of webdav/davcmds.py PropFind.

As Zope 5.13 writes it (webdav/davcmds.py, webdav/PropertySheet.py,
webdav/PropertySheets.py DAVProperties, OFS/LockItem.py), checked byte for
byte against a real Zope 5.13: every object has the DAV: sheet; a property
manager (a Folder, a DTML Document, a Page Template, a File) has its
default sheet before it.
"""

from io import BytesIO
from urllib.parse import quote
from xml.dom import minidom
from xml.sax.expatreader import ExpatParser

from .answers import http_date
from .errors import bad_request
from .properties import dav_date, holds_properties, sheet, value_of

DEFAULT_NS = 'http://www.zope.org/propsets/default'

# As DAVProperties.pm, with getlastmodified last (every object has a
# _p_mtime).
DAV_PROPERTIES = ('creationdate', 'displayname', 'resourcetype', 'getcontenttype',
                  'getcontentlength', 'source', 'supportedlock', 'lockdiscovery', 'getlastmodified')

PROPSTAT = ('<d:propstat xmlns:n="%s">\n  <d:prop>\n%s\n  </d:prop>\n'
            '  <d:status>HTTP/1.1 %s</d:status>\n</d:propstat>\n')


def xml_escape(value):
    # As webdav/xmltools.py escape, which hands its entities to
    # saxutils.escape under the wrong name: only &, < and > are escaped.
    if isinstance(value, bytes):
        value = value.decode('utf-8')
    return str(value).replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def lock_discovery(lock, env, ns='n'):
    # As OFS/LockItem.py asLockDiscoveryProperty: a lock of another user
    # shows a made-up token.
    token = lock.token if lock.user == env.user_name else \
        'opaquelocktoken:this-is-a-faked-no-permission-token'
    return (' <%(ns)s:activelock>\n'
            '  <%(ns)s:locktype><%(ns)s:write/></%(ns)s:locktype>\n'
            '  <%(ns)s:lockscope><%(ns)s:exclusive/></%(ns)s:lockscope>\n'
            '  <%(ns)s:depth>%(depth)s</%(ns)s:depth>\n'
            '  <%(ns)s:owner>%(owner)r</%(ns)s:owner>\n'
            '  <%(ns)s:timeout>Second-%(timeout)d</%(ns)s:timeout>\n'
            '  <%(ns)s:locktoken>\n'
            '   <%(ns)s:href>%(token)s</%(ns)s:href>\n'
            '  </%(ns)s:locktoken>\n'
            ' </%(ns)s:activelock>\n') % {
                'ns': ns, 'depth': lock.depth, 'owner': lock.owner.encode('utf-8'),
                'timeout': lock.timeout, 'token': token}


def dav_value(node, name, env, mtime):
    """As DAVProperties.dav__<name>: the value, already in XML."""
    if name == 'creationdate':
        return '1970-01-01T12:00:00Z'          # iso8601_date(43200.0)
    if name == 'displayname':
        return xml_escape(node.title or node.id)
    if name == 'resourcetype':
        return '<n:collection/>' if node.folderish else ''
    if name == 'getcontenttype':
        # The content_type attribute (Page Templates, Files), else the
        # default_content_type (DTML: text/html); a Script has neither.
        if node.is_pt or node.is_file:
            return node.content_type or ''
        return 'text/html' if node.is_dtml else ''
    if name == 'getcontentlength':
        return node.get_size() if (node.has_size() and not node.folderish) else ''
    if name == 'source':
        # Objects with a document_src: DTML, Page Templates, Scripts.
        if node.is_dtml or node.is_pt or node.is_ps:
            url = node.url_path()
            return ('\n  <n:link>\n  <n:src>%s</n:src>\n  <n:dst>%s/document_src</n:dst>\n'
                    '  </n:link>\n  ' % (url, url))
        return ''
    if name == 'supportedlock':
        return ('\n  <n:lockentry>\n  <d:lockscope><d:exclusive/></d:lockscope>\n'
                '  <d:locktype><d:write/></d:locktype>\n  </n:lockentry>\n  ')
    if name == 'lockdiscovery':
        out = '\n'
        if node.lock is not None:
            out += '\n' + lock_discovery(node.lock, env)
        return out + '\n'
    if name == 'getlastmodified':
        return http_date(mtime)
    return None


def default_value(node, p):
    # As webdav/PropertySheet.py DAVPropertySheetMixin.dav__allprop (Zope
    # 6.2 and 5.13), measured on a real Zope 6.2 with a property of each
    # type, as viewer and admin alike: "tokens" and "lines" have each item
    # escaped, joined by a blank or a line break, and the whole escaped
    # again ("b & <c>" comes as "b &amp;amp; &amp;lt;c&amp;gt;"); any other
    # value is str() of it escaped once: a boolean "True"/"False", a
    # "ulines", "utokens" or "multiple selection" value the repr of its
    # tuple ("('p', 'q')", "()"), a date str() of its DateTime.
    value = value_of(node, p)
    type = p['type']
    if type == 'tokens':
        return xml_escape(' '.join(xml_escape(x) for x in value))
    if type == 'lines':
        return xml_escape('\n'.join(xml_escape(x) for x in value))
    if type in ('ulines', 'utokens', 'multiple selection') and isinstance(value, (list, tuple)):
        return xml_escape(repr(tuple(value)))
    if type == 'date' and value:
        return xml_escape(dav_date(value))
    return xml_escape(value)


class Sheets:
    """An object's property sheets as PropFind sees them."""

    def __init__(self, node, env, mtime):
        self.node = node
        self.env = env
        self.mtime = mtime

    def namespaces(self):
        return ([DEFAULT_NS] if holds_properties(self.node) else []) + ['DAV:']

    def names(self, ns):
        if ns == 'DAV:':
            return list(DAV_PROPERTIES)
        return [p['id'] for p in sheet(self.node)]

    def value(self, ns, name):
        if ns == 'DAV:':
            return dav_value(self.node, name, self.env, self.mtime)
        for p in sheet(self.node):
            if p['id'] == name:
                return default_value(self.node, p)
        return None

    def by_namespace(self, ns):
        # As PropertySheets.get: by id or by namespace.
        for known, id in ((DEFAULT_NS, 'default'), ('DAV:', 'webdav')):
            if known in self.namespaces() and ns in (known, id):
                return known
        return None


def parse_request(body):
    """('allprop', None), ('propname', None) or ('prop', [(name, ns)])."""
    if not body:
        return 'allprop', None
    try:
        # As webdav/xmltools.py XmlParser: minidom over the SAX expat reader.
        dom = minidom.parse(BytesIO(body), parser=ExpatParser())
    except Exception as e:
        raise bad_request(str(e))

    def elements(node, name=None, ns=None):
        return [n for n in node.childNodes if n.nodeType == n.ELEMENT_NODE and
                (name is None or n.localName.lower() == name) and (ns is None or n.namespaceURI == ns)]

    found = elements(dom, 'propfind', 'DAV:')
    if not found:
        raise bad_request('Invalid xml request.')
    if elements(found[0], 'allprop', 'DAV:'):
        return 'allprop', None
    if elements(found[0], 'propname', 'DAV:'):
        return 'propname', None
    prop = elements(found[0], 'prop', 'DAV:')
    if not prop:
        raise bad_request('Invalid xml request.')
    names = [(e.localName, e.namespaceURI) for e in elements(prop[0])]
    if not names:
        raise bad_request('Invalid xml request.')
    return 'prop', names


def response(node, href, kind, names, env, mtime):
    """One <d:response> of PropFind.apply."""
    sheets = Sheets(node, env, mtime)
    out = ['<d:response>\n<d:href>%s</d:href>\n' % (href if '%' in href else quote(href))]
    if kind in ('allprop', 'propname'):
        stats = []
        for ns in sheets.namespaces():
            if kind == 'allprop':
                props = ['  <n:%s>%s</n:%s>' % (name, sheets.value(ns, name), name) for name in sheets.names(ns)]
            else:
                props = ['  <n:%s/>' % name for name in sheets.names(ns)]
            if props:
                stats.append(PROPSTAT % (ns, '\n'.join(props), '200 OK'))
        out.append(''.join(stats) or '<d:status>200 OK</d:status>\n')
    else:
        by_status = {}
        for name, ns in names:
            known = sheets.by_namespace(ns)
            value = sheets.value(known, name) if known is not None else None
            if known is None:
                # No sheet of that namespace: no line break after it.
                prop, status = '<n:%s xmlns:n="%s"/>' % (name, ns), '404 Not Found'
            elif value is None or name not in sheets.names(known):
                prop, status = '<n:%s xmlns:n="%s"/>\n' % (name, known), '404 Not Found'
            else:
                prop, status = '<n:%s xmlns:n="%s">%s</n:%s>\n' % (name, known, value, name), '200 OK'
            by_status.setdefault(status, []).append(prop)
        for status in sorted(by_status):
            out.append('<d:propstat>\n  <d:prop>\n%s  </d:prop>\n  <d:status>HTTP/1.1 %s</d:status>\n'
                       '</d:propstat>\n' % (''.join(by_status[status]), status))
    out.append('</d:response>\n')
    return ''.join(out)


def multistatus(node, href, depth, body, env, mtime):
    """The whole answer for node at href, the children as depth asks;
    mtime is the node's own modification time as the request found it."""
    if depth not in ('0', '1', 'infinity'):
        raise bad_request('Invalid Depth header.')
    kind, names = parse_request(body)
    out = ['<?xml version="1.0" encoding="utf-8" ?>\n<d:multistatus xmlns:d="DAV:">\n']

    def apply(n, url, depth, mtime):
        if n.folderish and not url.endswith('/'):
            url += '/'
        out.append(response(n, url, kind, names, env, mtime))
        if depth in ('1', 'infinity') and n.folderish:
            for child in n.children:
                apply(child, url.rstrip('/') + '/' + child.id,
                      'infinity' if depth == 'infinity' else '0', child.mtime)

    apply(node, href, depth, mtime)
    out.append('</d:multistatus>')
    return ''.join(out)
