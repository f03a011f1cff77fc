"""Properties: the property manager's published methods.

As OFS/PropertyManager.py, with the answers ZOPE-KINDS.md section g records
from a real Zope 5.13 (and the ones measured on it beside them, marked
"real server").
"""

import html
import xmlrpc.client as xmlrpclib

from .converters import CONVERTERS
from .errors import bad_request
from .methods import REQUIRED

# Kinds that are property managers of their own.  A DTML Method is not
# (ZOPE-KINDS.md g): the names are acquired from its folder, which the
# traversal does once method_for finds nothing on the method.
OWNERS = ('Folder', 'Folder (Ordered)', 'BTreeFolder2', 'Application', 'DTML Document',
          'Page Template', 'File', 'Image')


def holds_properties(node):
    return node.meta_type in OWNERS


def defaults(node):
    # What a new object's propertyMap holds (real server): a Folder and a
    # DTML Document the title with mode 'wd'; a Page Template title,
    # content_type, output_encoding (mode 'w') and expand (boolean, 'w',
    # whose value is the int 0); a File title and content_type without a
    # mode key.
    if node.meta_type == 'Page Template':
        return [{'id': 'title', 'type': 'string', 'mode': 'w'},
                {'id': 'content_type', 'type': 'string', 'mode': 'w', 'value': 'text/html'},
                {'id': 'output_encoding', 'type': 'string', 'mode': 'w', 'value': 'utf-8'},
                {'id': 'expand', 'type': 'boolean', 'mode': 'w', 'value': 0}]
    if node.meta_type in ('File', 'Image'):
        return [{'id': 'title', 'type': 'string'},
                {'id': 'content_type', 'type': 'string',
                 'value': node.content_type or 'application/octet-stream'}]
    return [{'id': 'title', 'type': 'string', 'mode': 'wd'}]


def sheet(node):
    """The node's _properties with their values; the title lives in node.title."""
    if node.properties is None:
        node.properties = defaults(node)
    return node.properties


def _attribute(node, id):
    # The properties that are the object's own attributes: its title, and
    # the content type of a File or Page Template, which PUT and
    # manage_edit change as well.
    return id == 'title' or (id == 'content_type' and (node.is_file or node.is_pt))


def value_of(node, p):
    if _attribute(node, p['id']) and getattr(node, p['id']) is not None:
        return getattr(node, p['id'])
    return p.get('value', '')


def set_value(node, p, value):
    if _attribute(node, p['id']):
        setattr(node, p['id'], value)
    else:
        p['value'] = value


def wire(value, type):
    """A value as the server marshals it."""
    if type == 'date' and value:
        return xmlrpclib.DateTime(value)
    return value


def m_property_map(c):
    """Return a tuple of mappings, giving meta-data for properties."""
    # An added property has no mode key (ZOPE-KINDS.md g).
    return [{k: v for k, v in p.items() if k != 'value'} for p in sheet(c.z.node)]


def m_property_items(c):
    """Return a list of (id,property) tuples."""
    node = c.z.node
    return [[p['id'], wire(value_of(node, p), p['type'])] for p in sheet(node)]


def m_property_ids(c):
    """Return a list of property ids."""
    return [p['id'] for p in sheet(c.z.node)]


def _valid_id(node, id):
    # As PropertyManager.valid_property_id: not empty, no leading
    # underscore or "aq_", no space, nothing html.escape changes, no
    # attribute of the object (real server: "a b", "_x", "" and "title"
    # gave the same 400).
    if not id or id[:1] == '_' or id[:3] == 'aq_' or ' ' in id or html.escape(id, True) != id:
        return False
    if any(p['id'] == id for p in sheet(node)):
        return False
    if node.folderish and id in node.index:
        return False
    from .methods import METHODS   # the object's own published names are in use
    return id not in METHODS and id not in ('id', 'meta_type')


def m_add_property(c, id, value, type, REQUEST=None):
    """Add a new property via the web."""
    node = c.z.node
    conv = CONVERTERS.get(type)
    if conv is not None:
        value = conv(value)
    id = str(id).strip()
    if not _valid_id(node, id):
        raise bad_request('Invalid or duplicate property id')
    if type in ('selection', 'multiple selection'):
        # The value names the select variable; the double holds none.
        raise bad_request('No select variable %s' % value)
    sheet(node).append({'id': id, 'type': type, 'value': value})
    node.touch()
    # Over XML-RPC the answer is the ZMI properties page (ZOPE-KINDS.md g).
    return properties_page(c)


def m_change_properties(c, REQUEST=None, **kw):
    """Change existing object properties."""
    # A struct as the first parameter is REQUEST as a dict; unknown keys
    # are ignored silently (ZOPE-KINDS.md g).  A form post's REQUEST is
    # the request: its form, the typed names converted already.
    if isinstance(REQUEST, dict):
        props = dict(REQUEST)
    elif not c.request.xmlrpc_method:
        props = dict(c.request.form)
    else:
        props = {}
    node = c.z.node
    by_id = {p['id']: p for p in sheet(node)}
    changed = []
    for name, value in props.items():
        p = by_id.get(name)
        if p is None:
            continue
        if 'w' not in p.get('mode', 'wd'):
            raise bad_request('%s cannot be changed' % name)
        if isinstance(value, (str, bytes)):
            conv = CONVERTERS.get(p['type'])
            if conv is not None:
                value = conv(value)
        changed.append((p, value))
    # A failure changes nothing, as the aborted transaction would.
    for p, value in changed:
        set_value(node, p, value)
    if changed:
        node.touch()
    return properties_page(c, 'Saved changes.')


def m_del_properties(c, ids=None, REQUEST=None):
    """Delete one or more properties specified by 'ids'."""
    if ids is None:
        raise bad_request('No property specified.')
    node = c.z.node
    props = sheet(node)
    by_id = {p['id']: p for p in props}
    # A plain string is a sequence of one-letter ids (real server, Zope 6.2,
    # measured 2026-12: ids=cnt gave "The property <em>c</em> does not
    # exist").
    for id in ids:
        p = by_id.get(id)
        if p is None:
            # Real server: "The property <em>nope</em> does not exist".
            raise bad_request('The property <em>%s</em> does not exist' % id)
        if 'd' not in p.get('mode', 'wd'):
            raise bad_request('Cannot delete %s' % id)   # real server, a Page Template's title
        props.remove(p)
        node.touch()
        if id == 'title':
            node.title = ''
    return properties_page(c)


def properties_page(c, message=''):
    # The ZMI's properties form, short: Quillet reads only that the call
    # succeeded.  Titled as every ZMI page, with the object's title_or_id.
    n = c.z.node
    c.response.setHeader('Content-Type', 'text/html;charset=utf-8')
    rows = ''.join('<tr><td>%s</td><td>%s</td></tr>\n' % (p['id'], p['type']) for p in sheet(n))
    alert = '<div class="alert alert-success" role="alert">%s</div>\n' % message if message else ''
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<title>%s</title>\n</head>\n<body>\n%s'
            '<table>\n%s</table>\n</body>\n</html>\n' % (n.title or n.id, alert, rows))


# name: (function, where it lives, role needed, parameters), as methods.METHODS.
# Reading needs 'Access contents information', which Anonymous has; changing
# needs 'Manage properties' (viewer: 401, ZOPE-KINDS.md g).
PROPERTY_METHODS = {
    'propertyMap': (m_property_map, 'properties', 'Anonymous', []),
    'propertyItems': (m_property_items, 'properties', 'Anonymous', []),
    'propertyIds': (m_property_ids, 'properties', 'Anonymous', []),
    'manage_addProperty': (m_add_property, 'properties', 'Manager',
                           [('id', REQUIRED), ('value', REQUIRED), ('type', REQUIRED), ('REQUEST', None)]),
    'manage_changeProperties': (m_change_properties, 'properties', 'Manager', [('REQUEST', None)]),
    'manage_delProperties': (m_del_properties, 'properties', 'Manager', [('ids', None), ('REQUEST', None)]),
}
