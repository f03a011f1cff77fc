"""Properties: the property manager's published methods.

As OFS/PropertyManager.py, with the answers ZOPE-KINDS.md section g records
from a real Zope 5.13 (and the ones measured on it beside them, marked
"real server").
"""

import html
import re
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
    # An added property has no mode key (ZOPE-KINDS.md g).  A tuple: over
    # GET its repr, "({'id': 'title', 'type': 'string', 'mode': 'wd'}, ...)",
    # and none at all (204) when it is empty (real Zope 6.2, a folder whose
    # title was deleted; HTTPResponse.setBody leaves a false body out).
    return tuple({k: v for k, v in p.items() if k != 'value'} for p in sheet(c.z.node))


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
        # As OFS/PropertyManager.py _setProperty: the value names the select
        # variable, an attribute of the object (the double knows its
        # properties); the value starts empty ('' or (), real Zope 6.2).
        if not any(p['id'] == value for p in sheet(node)):
            raise bad_request('No select variable %s' % value)
        sheet(node).append({'id': id, 'type': type, 'select_variable': value,
                            'value': '' if type == 'selection' else []})
        node.touch()
        return properties_page(c)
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


# -- the Properties form ---------------------------------------------------
# As OFS/dtml/properties.dtml (the same in Zope 5.13 and 6.2, but for one
# "_.str" in 6.2), rendered with the layout a real server's page has
# (measured on Zope 6.2 and 5.13, GET <folder>/manage_propertiesForm of a
# folder with a property of each type, 2026-12): every row of the table a
# property, the delete box when its mode holds 'd', the value as an input
# named for the id and type when it holds 'w', the type in the last cell.
# The page around the table is shortened to its title and the two forms.

def _q(v):
    # DocumentTemplate html_quote: html.escape with quotes.
    return html.escape(str(v), True)


_T = '\t'


def _date_text(v):
    """str() of the DateTime the double keeps as ISO 8601 text, as the form
    shows it: "2024/05/06 10:20:30 GMT+0" (DateTime names a numeric zone
    "GMT+2", "GMT+0530"), without the zone for a date made without one
    (the form's rsplit drops it); a value that is no date stays as it is.
    A real server names the zone as it was given: "UTC" for a date added
    as "... UTC", the same offset as the double's "GMT+0"."""
    m = re.match(r'^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:([+-])(\d{2}):(\d{2}))?$', str(v))
    if not m:
        return str(v)
    text = '%s/%s/%s %s:%s:%s' % m.groups()[:6]
    if m.group(7) is None:
        return text
    sign, h, mi = m.group(7), int(m.group(8)), int(m.group(9))
    if h == 0 and mi == 0:
        sign = '+'
    return text + ' GMT%s%s' % (sign, '%d' % h if mi == 0 else '%02d%02d' % (h, mi))


def dav_date(v):
    """str() of the DateTime the double keeps as ISO 8601 text: as the form
    shows it (_date_text), but a date made without a zone names the zone
    DateTime gave it, the server's own (real Zope 6.2 on this machine, in
    UTC: "2024/05/09" added, PROPFIND and propertyItems "2024/05/09
    00:00:00 UTC", the form "2024/05/09 00:00:00")."""
    text = _date_text(v)
    if re.match(r'^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$', str(v)):
        text += ' UTC'
    return text


def _value_cell(n, p, props):
    id, type, value = p['id'], p.get('type', 'string'), value_of(n, p)
    pad = _T * 12
    if 'w' not in p.get('mode', 'awd'):
        # Not measured (no stock object has such a property): the
        # template's own layout around the value.
        return _T * 10 + _q(value) + '\n' + _T * 9
    if type in ('int', 'long'):
        return ('<input type="number%s" class="form-control" name="%s:%s"\n%svalue="%s" />'
                % ('' if type == 'int' else ' ', _q(id), type, pad, _q('%s' % value)))
    if type in ('date', 'float', 'string', 'ustring'):
        shown = _date_text(value) if type == 'date' else value
        return ('<input type="text" class="form-control" name="%s:UTF-8:%s"\n%svalue="%s" />'
                % (_q(id), type, pad, _q(shown)))
    if type == 'boolean':
        return ('<div class="form-check"><input type="checkbox" class="form-check-input" name="%s:boolean"\n'
                '%s%s /></div>' % (_q(id), pad, 'checked="checked"' if value else ''))
    if type in ('tokens', 'utokens'):
        return ('<input type="text" class="form-control" name="%s:UTF-8:%s"\n%svalue="%s" />'
                % (_q(id), type, pad, ''.join(_q(t) + ' ' for t in value)))
    if type in ('text', 'utext'):
        return ('<textarea name="%s:UTF-8:%s" class="form-control" \n%srows="6">%s</textarea>'
                % (_q(id), type, pad, _q(value)))
    if type in ('lines', 'ulines'):
        return ('<textarea name="%s:UTF-8:%s" class="form-control"\n%srows="6">%s</textarea>'
                % (_q(id), type, pad, '\n'.join(_q(x) for x in value)))
    if type in ('selection', 'multiple selection'):
        variable = p.get('select_variable', '')
        options = props.get(variable)
        if options is None:
            return 'No value for %s.' % _q(variable)
        options = value_of(n, options)
        if type == 'selection':
            return ('<select name="%s:UTF-8:text" class="form-control">\n' % _q(id) +
                    ''.join('%s<option %s>%s</option>\n' % (_T * 13, 'selected="selected"' if o == value else '',
                                                           _q(o)) for o in options) +
                    _T * 25 + '</select>')
        return ('<select name="%s:UTF-8:list:string" class="form-control" multiple="multiple"\n%s\tsize="%d">\n'
                % (_q(id), pad, min(7, len(options))) +
                ''.join('%s<option%s>\n%s%s\n%s</option>\n'
                        % (_T * 13, ' selected="selected"' if value and o in value else '', _T * 15, _q(o), _T * 14)
                        for o in options) +
                _T * 25 + '</select>')
    return _T * 11 + '<em>Unknown property type</em>'


def _row(n, p, props):
    id, type = p['id'], p.get('type', 'string')
    deletable = 'd' in p.get('mode', 'awd')
    box = ('<input type="checkbox" name="_ids:UTF-8:string:list" value="%s" id="cb-%s" />' % (_q(id), _q(id))
           if deletable else '&nbsp;')
    label = '<label for="cb-%s">' % _q(id) if deletable else '<label>'
    warning = ('<small class="form-help text-danger"><strong>Warning:</strong> \n%sbe aware that removing '
               '<em>title</em> without re-adding it might be dangerous.\n%s</small>\n' % (_T * 11, _T * 10)
               if id == 'title' and deletable else '')
    deprecated = ('<strong><a href="https://github.com/zopefoundation/Zope/issues/962">deprecated</a></strong>'
                  if type in ('ulines', 'utext', 'utokens', 'ustring') else '')
    # The value's cell ends alike for every kind of value (a <select> with
    # a longer indent); the title's warning stands before its last lines.
    cell = _value_cell(n, p, props)
    tail = ('\n' + _T * (31 if cell.endswith('</select>') else 20) + '\n' + _T * 9 +
            (warning + _T * 9 if warning else '') + '\n' + _T * 8)
    return (
        '<tr title="">\n' +
        _T * 7 + '<!-- Checkbox column -->\n' + _T * 8 + '<td>\n' + _T * 19 + box + '\n' + _T * 17 + '</td>\n' +
        _T * 7 + '<!-- Name column -->\n' + _T * 8 + '<td>\n' + _T * 19 + label + '\n' + _T * 18 + _q(id) + '\n' +
        _T * 9 + '</label>\n' + _T * 8 + '</td>\n' +
        _T * 7 + '<!-- Value column start -->\n' + _T * 8 + '<td>\n' + _T * 9 + cell + tail +
        '</td>\n' +
        _T * 7 + '<!-- Value column end -->\n' + _T * 7 + '<!-- Type column -->\n' + _T * 8 + '<td>\n' +
        _T * 9 + _q(type) + '\n' + _T * 9 + deprecated + '                </td>\n' + _T * 7 + '</tr>')


def properties_page(c, message=''):
    """The Properties form; also the answer of every change made through
    it (manage_addProperty, manage_changeProperties with the message
    "Saved changes.", manage_delProperties).  Titled as every ZMI page,
    with the object's title_or_id."""
    n = c.z.node
    c.response.setHeader('Content-Type', 'text/html;charset=utf-8')
    props = {p['id']: p for p in sheet(n)}
    url = _q(c.steps_url)
    alert = '<div class="alert alert-success" role="alert">%s</div>\n' % message if message else ''
    out = ['<!doctype html>\n<html lang="en">\n<head>\n<title>%s</title>\n</head>\n<body>\n%s'
           % (_q(n.title or n.id), alert),
           '<main class="container-fluid">\n\n\t<form action="%s" method="post">\n' % url]
    if props:
        out.append('\t\t\t\t\t<p class="form-help">\n\t\t\t\tProperties allow you to assign simple values to '
                   'Zope objects. To change\n\t\t\t\tproperty values, edit the values and click <em>Save '
                   'Changes</em>.\n\t\t\t</p>\n\n\t\t\t<table class="table">\n\t\t\t\t<thead class="thead-light">\n'
                   '\t\t\t\t\t<tr class="table-sm">\n\t\t\t\t\t\t<th scope="col">&nbsp;</th>\n'
                   '\t\t\t\t\t\t<th scope="col">Name</th>\n\t\t\t\t\t\t<th scope="col">Value</th>\n'
                   '\t\t\t\t\t\t<th scope="col">Type</th>\n\t\t\t\t\t</tr>\n\t\t\t\t</thead>\n\t\t\t\t<tbody>\n' + _T * 18)
        out.append(('\n' + _T * 24).join(_row(n, p, props) for p in sheet(n)))
        out.append('\n' + _T * 15 + '</tbody>\n\t\t\t</table>\n\n\t\t\t<div class="zmi-controls">\n'
                   '\t\t\t\t<input name="manage_editProperties:method" type="submit" class="btn btn-primary" '
                   'value="Save Changes" />\n\t\t\t\t<input name="manage_delProperties:method" type="submit" '
                   'class="btn btn-primary" value="Delete" />\n\t\t\t</div>\n\n')
    else:
        out.append('\t\t\t<p class="form-help">\n\t\t\t\tProperties allow you to assign simple values to Zope '
                   'objects. There are\n\t\t\t\tcurrently no properties defined for this item. \n\t\t\t</p>\n\n')
    out.append('\t\t\t</form>\n\n\t\t\t<form action="%s/manage_addProperty" method="post">\n'
               '\t\t\t<div class="form-group form-inline zmi-controls mt-2">\n'
               '\t\t\t\t<input type="text" placeholder="Name" title="Name" class="form-control" '
               'name="id:UTF-8:string" value="" />\n\t\t\t\t<select name="type" title="Data Type"placeholder="Type" '
               'class="form-control">\n%s\t\t\t\t</select>\n\t\t\t\t<input type="text" title="Value" '
               'placeholder="Value" class="form-control"\n\t\t\t\t\tname="value:UTF-8:ustring"\n\t\t\t\t\t />\n'
               '\t\t\t\t<input class="btn btn-primary" type="submit" name="submit" value="Add" />\n'
               '\t\t\t</div>\n\t\t</form>\n\t\n</main>\n</body>\n</html>\n'
               % (url, ''.join('\t\t\t\t\t<option%s>%s</option>\n' % (' selected="selected"' if t == 'string' else '', t)
                               for t in ('boolean', 'date', 'float', 'int', 'lines', 'long', 'string', 'text',
                                         'tokens', 'ulines', 'ustring', 'utext', 'utokens', 'selection',
                                         'multiple selection'))))
    return ''.join(out)


def m_properties_form(c, *args, **kw):
    """Properties form"""
    return properties_page(c)


# name: (function, where it lives, role needed, parameters), as methods.METHODS.
# Reading needs 'Access contents information', which Anonymous has; changing
# needs 'Manage properties' (viewer: 401, ZOPE-KINDS.md g).
PROPERTY_METHODS = {
    'propertyMap': (m_property_map, 'properties', 'Anonymous', []),
    'propertyItems': (m_property_items, 'properties', 'Anonymous', []),
    'propertyIds': (m_property_ids, 'properties', 'Anonymous', []),
    # A page of the ZMI: 'Manage properties' (viewer: 401, real server).
    'manage_propertiesForm': (m_properties_form, 'properties', 'Manager', []),
    'manage_addProperty': (m_add_property, 'properties', 'Manager',
                           [('id', REQUIRED), ('value', REQUIRED), ('type', REQUIRED), ('REQUEST', None)]),
    'manage_changeProperties': (m_change_properties, 'properties', 'Manager', [('REQUEST', None)]),
    'manage_delProperties': (m_del_properties, 'properties', 'Manager', [('ids', None), ('REQUEST', None)]),
}
