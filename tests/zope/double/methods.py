"""The published methods."""

import base64
import copy
import html
import json
import re
import struct
import time
import xmlrpc.client as xmlrpclib
import zlib
from urllib.parse import quote

from .answers import PDATA_CHUNK, Streamed
from .constants import DEFAULT_DD_HTML, DEFAULT_DM_HTML
from .dav import dav_get
from .dtml_template import Template
from .errors import (CopyError, ForcedFault, HTTPError, ParseError, ServerFault, Unauthorized,
                     bad_request, not_found)
from .tree import Node, new_etag


REQUIRED = object()

# As OFS/ObjectManager.py checkValidId, bad_id.
_BAD_ID = re.compile(r'[\x00-\x1F\x7F<>&]').search

# Names a Folder has as attributes of its class: an object cannot take them
# ("already in use", as checkValidId finds them with getattr).
FOLDER_ATTRIBUTES = frozenset("""
id title meta_type meta_types manage manage_main manage_workspace manage_options
manage_addFolder manage_addDTMLMethod manage_addDTMLDocument manage_addProduct
manage_delObjects manage_cutObjects manage_copyObjects manage_pasteObjects
manage_renameObject manage_renameObjects manage_renameForm manage_clone
manage_exportObject manage_importObject manage_importExportForm manage_DAVget
manage_FTPlist manage_access manage_permission manage_owner manage_interfaces
manage_findForm manage_UndoForm manage_propertiesForm manage_editProperties
manage_addProperty manage_delProperties manage_changeProperties manage_hasId
objectIds objectValues objectItems objectMap superValues tpValues tpURL
getId title_or_id title_and_id absolute_url absolute_url_path getPhysicalPath
getPhysicalRoot unrestrictedTraverse restrictedTraverse getParentNode this
propertyIds propertyValues propertyItems propertyMap getProperty hasProperty
all_meta_types filtered_meta_types cb_dataValid cb_dataItems validClipData
isPrincipiaFolderish isAnObjectManager get keys items values hasObject
PUT MKCOL PROPFIND PROPPATCH DELETE COPY MOVE LOCK UNLOCK HEAD OPTIONS TRACE
REQUEST
""".split())


def check_valid_id(folder, id):
    # As OFS/ObjectManager.py checkValidId (allow_dup false).
    if not id or not isinstance(id, str):
        raise bad_request(str(('Empty or invalid id specified',
                               html.escape(id, True) if isinstance(id, str) else id)))
    if _BAD_ID(id) is not None:
        raise bad_request('The id "%s" contains characters illegal in URLs.' % html.escape(id, True))
    if id in ('.', '..'):
        raise bad_request('The id "%s" is invalid because it is not traversable.' % id)
    if id.startswith('_'):
        raise bad_request('The id "%s" is invalid because it begins with an underscore.' % id)
    if id.startswith('aq_'):
        raise bad_request('The id "%s" is invalid because it begins with "aq_".' % id)
    if id.endswith('__'):
        raise bad_request('The id "%s" is invalid because it ends with two underscores.' % id)
    if id.startswith('@@') or id.startswith('++'):
        raise bad_request('The id "%s" is invalid because it starts with characters '
                          'reserved for Zope views lookup.' % id)
    if id in folder.index or id in FOLDER_ATTRIBUTES:
        raise bad_request('The id "%s" is invalid - it is already in use.' % id)
    if id == 'REQUEST':
        raise bad_request('REQUEST is a reserved name.')
    if '/' in id:
        raise bad_request('The id "%s" contains characters illegal in URLs.' % id)


def manage_main_page(c, message='', warning=False):
    """The management page: a listing for folders, an edit form otherwise."""
    # As the ZMI's manage_page_header: the page names its charset without a
    # blank (seen on a real Zope 5.13); over XML-RPC it is the answer's
    # string and the header goes unused.
    c.response.setHeader('Content-Type', 'text/html;charset=utf-8')
    n = c.z.node
    e = html.escape
    # The ZMI titles the page with the object's title_or_id, unescaped, and
    # says what happened in an alert; it has no headings.
    out = ['<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8" />\n',
           '<title>%s</title>\n</head>\n<body>\n' % (n.title or n.id)]
    if message:
        out.append('<div class="alert alert-%s" role="alert">%s</div>\n'
                   % ('warning' if warning else 'success', e(str(message))))
    if n.folderish:
        out.append('<p>Contents of %s</p>\n<table class="objectItems">\n' % e(n.title or n.id or '/'))
        for c in n.children:
            out.append('<tr><td><a href="%s/manage_workspace">%s</a></td><td>%s</td><td>%s</td></tr>\n'
                       % (quote(c.id), e(c.id), e(c.meta_type), e(c.title)))
        out.append('</table>\n')
    else:
        out.append('<p>%s at %s</p>\n' % (e(n.meta_type), e(n.path_text())))
        out.append('<form action="manage_edit" method="post">\n')
        out.append('<input type="text" name="title" value="%s" />\n' % e(n.title))
        if n.is_dtml:
            out.append('<textarea name="data:text" rows="20" cols="80">%s</textarea>\n' % e(n.source or ''))
        out.append('<input type="submit" name="SUBMIT" value="Save Changes" />\n</form>\n')
    out.append('</body>\n</html>\n')
    return ''.join(out)


class Call_:
    """Everything a published method needs: its object, the request, the answer."""

    def __init__(self, server, z, env, request, response, steps_url):
        self.server = server
        self.z = z
        self.env = env
        self.request = request
        self.response = response
        self.steps_url = steps_url
        self.cookies = []


def _ids(ids):
    if isinstance(ids, str):
        return [ids]
    return list(ids or [])


def m_add_folder(c, id, title='', createPublic=0, createUserF=0, REQUEST=None):
    """Add a new Folder object with id *id*."""
    # As OFS/Folder.py manage_addFolder: created, then the folder's management page.
    folder = c.z.node
    check_valid_id(folder, id)
    folder.add(Node(id, 'Folder', title if isinstance(title, str) else str(title), folderish=True))
    return manage_main_page(c)


def _add_dtml(c, meta, default, id, title, file):
    # As OFS/DTMLMethod.py addDTMLMethod and OFS/DTMLDocument.py
    # addDTMLDocument: str(id), str(title), default text when no file, then
    # a redirect to DestinationURL()/manage_main and the result ''.
    data = file.decode('utf-8') if isinstance(file, bytes) else file
    if not data:
        data = default
    if not isinstance(data, str):
        raise ServerFault('file must be text')
    id = str(id)
    folder = c.z.node
    check_valid_id(folder, id)
    # The new object is not cooked yet: a source that does not parse is
    # stored all the same and fails when it is rendered.
    folder.add(Node(id, meta, str(title), source=data))
    c.response.redirect(c.env.url_of(folder) + '/manage_main')
    return ''


def m_add_dtml_method(c, id, title='', file='', REQUEST=None, submit=None):
    """Add a DTML Method object with the contents of file."""
    return _add_dtml(c, 'DTML Method', DEFAULT_DM_HTML, id, title, file)


def m_add_dtml_document(c, id, title='', file='', REQUEST=None, submit=None):
    """Add a DTML Document object with the contents of file."""
    return _add_dtml(c, 'DTML Document', DEFAULT_DD_HTML, id, title, file)


def m_edit(c, data, title, SUBMIT='Change', REQUEST=None):
    """Replace contents with 'data', title with 'title'."""
    refusal = c.server.take_refusal()
    if refusal == '401':
        raise Unauthorized()
    if refusal == '400':
        raise bad_request('data exceeds memory limit')
    if refusal == 'fault':
        raise ForcedFault('<class \'TypeError\'> - cannot marshal <class \'object\'> objects')
    if refusal == '500':
        raise ServerFault('refused')
    # As OFS/DTMLMethod.py manage_edit: the title is str(title); munge stores
    # the raw text before it cooks it, so a source that does not parse is
    # kept, with the error as the page's warning.
    node = c.z.node
    if node.lock is not None:
        # As DTMLMethod/DTMLDocument._locked_error_text (ResourceLockedError,
        # 423; ZOPE-KINDS.md section d and a real Zope 5.13).
        raise HTTPError(423, 'This DTML Method is locked.' if node.meta_type == 'DTML Method'
                        else 'This document has been locked.')
    if hasattr(data, 'read'):
        data = data.read()
    if not isinstance(data, str):
        raise ServerFault('expected string or bytes-like object')
    node.title = str(title)
    node.source = data
    try:
        Template(data, node.id)
    except ParseError as e:
        return manage_main_page(c, e, warning=True)
    return manage_main_page(c, 'Saved changes.')


def m_del_objects(c, ids=[], REQUEST=None):
    """Delete a subordinate object"""
    # As OFS/ObjectManager.py manage_delObjects; a failure leaves the folder
    # as it was, as the aborted transaction would.
    ids = _ids(ids)
    if not ids:
        raise bad_request('No items specified')
    folder = c.z.node
    for id in reversed(ids):
        if not isinstance(id, str) or id not in folder.index:
            raise bad_request('%s does not exist' % html.escape(str(id), True))
        if folder.index[id].lock is not None:
            # As manage_delObjects: ResourceLockedError (seen on a real Zope 5.13).
            raise HTTPError(423, 'Object "%s" is locked.' % html.escape(id, True))
    for id in reversed(ids):
        if id in folder.index:
            folder.remove(id)
    return manage_main_page(c)


def _cb_encode(d):
    # As OFS/CopySupport.py _cb_encode: JSON, zlib level 2, base64 with its
    # line ends (bytes).
    return base64.encodebytes(zlib.compress(json.dumps(d).encode('utf-8'), 2))


def _cb_decode(s, maxsize=8192):
    # As OFS/CopySupport.py _cb_decode.
    dec = zlib.decompressobj()
    if isinstance(s, str):
        s = s.encode('latin-1')
    data = dec.decompress(base64.decodebytes(s), maxsize)
    if dec.unconsumed_tail:
        raise ValueError
    return json.loads(data.decode('utf-8'))


def _clip(c, op, ids):
    if ids is None:
        raise bad_request('No items specified')
    folder = c.z.node
    oblist = []
    for id in _ids(ids):
        if not isinstance(id, str) or id not in folder.index:
            raise ServerFault(str(id))        # As CopyContainer._getOb: AttributeError
        if op == 1 and folder.index[id].lock is not None:
            # As CopyContainer.manage_cutObjects: ResourceLockedError,
            # 423 'Object "dm" is locked' without a full stop (measured on
            # Zope 5.13 and 6.2, ZOPE-HTTP.md section 9); copying is allowed.
            raise HTTPError(423, 'Object "%s" is locked' % html.escape(id, True))
        oblist.append(folder.index[id].physical_path())
    cp = _cb_encode((op, oblist))
    # As HTTPResponse.setCookie + ZPublisher/cookie.py: quote(value), Path from
    # cookie_path(REQUEST) (BASEPATH1 or "/").
    c.cookies.append('__cp=%s; Path=/' % quote(cp))
    c.request.cookies['__cp'] = cp.decode('latin-1')
    return manage_main_page(c)


def m_cut(c, ids=None, REQUEST=None):
    """Put a reference to the objects named in ids in the clip board"""
    return _clip(c, 1, ids)


def m_copy(c, ids=None, REQUEST=None, RESPONSE=None):
    """Put a reference to the objects named in ids in the clip board"""
    return _clip(c, 0, ids)


def _get_id(folder, id):
    # As OFS/CopySupport.py CopyContainer._get_id.
    match = re.match('^copy([0-9]*)_of_(.*)', id)
    if match:
        n = int(match.group(1) or '1')
        orig_id = match.group(2)
    else:
        n = 0
        orig_id = id
    while True:
        if id not in folder.index:
            return id
        id = 'copy%s_of_%s' % (n and n + 1 or '', orig_id)
        n = n + 1


def m_paste(c, cb_copy_data=None, REQUEST=None):
    """Paste previously copied objects into the current object."""
    # As OFS/CopySupport.py manage_pasteObjects/_pasteObjects: the first
    # parameter or the __cp cookie; CopyError (no HTTP exception, so the
    # waitress 500) when missing, undecodable or stale.  Posted to a DTML
    # Method or File, the name is acquired from the container, so Zope pastes
    # into the folder that holds the object.
    cp = cb_copy_data
    if cp is None and '__cp' in c.request.cookies:
        cp = c.request.cookies['__cp']
    if cp is None:
        raise CopyError('No clipboard data found.')
    try:
        op, mdatas = _cb_decode(cp)
    except Exception:
        raise CopyError('Clipboard Error')
    target = c.z.node
    root = c.server.root
    oblist = []
    for mdata in mdatas:
        ob = root
        try:
            for name in mdata:
                if name == '':
                    continue
                ob = ob.index[name]
        except Exception:
            raise CopyError('Item Not Found')
        if ob is root:
            raise CopyError('Not Supported')
        oblist.append(ob)
    if op == 0:
        for ob in oblist:
            copy = ob.clone()
            copy.id = _get_id(target, ob.id)
            target.add(copy)
        return manage_main_page(c)
    if op != 1:
        raise CopyError('Clipboard Error')
    for ob in oblist:
        # As sanity_check: "This object cannot be pasted into itself".
        t = target
        while t is not None:
            if t is ob:
                raise CopyError('This object cannot be pasted into itself')
            t = t.parent
    for ob in oblist:
        container = ob.parent
        new_id = ob.id if container is target else _get_id(target, ob.id)
        container.remove(ob.id)
        ob.id = new_id
        target.add(ob)
    # As manage_pasteObjects after a move: the cookie is expired.
    c.cookies.append('__cp=deleted; Path=/; Expires=Wed, 31-Dec-97 23:59:59 GMT')
    c.request.cookies.pop('__cp', None)
    return manage_main_page(c)


def _rename(c, folder, id, new_id):
    # As OFS/CopySupport.py manage_renameObject: an id _checkId refuses is
    # CopyError('Invalid Id'), a missing object _getOb's AttributeError
    # (both no HTTP exception: the waitress 500), a locked one
    # ResourceLockedError (423); the object leaves the folder and comes
    # back under the new id, last in the folder's order (_delObject,
    # _setObject; seen on a real Zope 5.13).
    try:
        check_valid_id(folder, new_id)
    except HTTPError:
        raise CopyError('Invalid Id')
    ob = folder.index.get(id) if isinstance(id, str) else None
    if ob is None:
        raise ServerFault(str(id))
    if ob.lock is not None:
        raise HTTPError(423, 'Object "%s" is locked' % ob.id)
    folder.remove(id)
    ob.id = new_id
    folder.add(ob)


def m_rename_object(c, id, new_id, REQUEST=None):
    """Rename a particular sub-object.
    """
    _rename(c, c.z.node, id, new_id)
    return manage_main_page(c)


def m_rename_objects(c, ids=[], new_ids=[], REQUEST=None):
    """Rename several sub-objects"""
    # As OFS/CopySupport.py manage_renameObjects: pairs with equal ids are
    # skipped; two sequences of unequal length are refused.  Strings are
    # sequences too, of characters.  A failure undoes the renames before
    # it, as the aborted transaction would.
    if len(ids) != len(new_ids):
        raise bad_request('Please rename each listed object.')
    folder = c.z.node
    saved = (list(folder.children), dict(folder.index), folder.mtime,
             [(n, n.id, n.mtime) for n in folder.children])
    try:
        for i in range(len(ids)):
            if ids[i] != new_ids[i]:
                _rename(c, folder, ids[i], new_ids[i])
    except Exception:
        children, index, mtime, states = saved
        for n, id, n_mtime in states:
            n.id = id
            n.mtime = n_mtime
        folder.children, folder.index, folder.mtime = children, index, mtime
        raise
    return manage_main_page(c)


def m_file_edit(c, title, content_type, precondition='', filedata=None, REQUEST=None):
    """
    Changes the title and content type attributes of the File or Image.
    """
    # As OFS/Image.py File.manage_edit: title and content type are set
    # from whatever comes, so manage_edit(text, title) as a DTML object
    # takes it gives the File the text as its title and the title as its
    # content type, and leaves the data (seen on a real Zope 5.13).  Data
    # given as text is stored as UTF-8; data of another kind (an XML-RPC
    # <base64>) has no len() and fails (500) before anything is kept.
    node = c.z.node
    if node.lock is not None:
        raise HTTPError(423, 'File is locked.')
    if filedata is not None:
        if isinstance(filedata, str):
            filedata = filedata.encode('utf-8')
        if not isinstance(filedata, bytes):
            raise ServerFault("object of type '%s' has no len()" % type(filedata).__name__)
    node.title = str(title)
    node.content_type = str(content_type)
    if filedata is not None:
        # As File.update_data: the data, its size and a new ETag.
        node.data = filedata
        node.size = len(filedata)
        node.etag = new_etag()
    return manage_main_page(c, 'Saved changes.')


def _search_source(node):
    # As each kind's PrincipiaSearchSource: the source of DTML objects,
    # ZopePageTemplate.read() (diagnostics and all), a Script's parameters
    # and body on two lines (PythonScript.py), a File's data only when its
    # type is text/..., decoded as UTF-8, else nothing (OFS/Image.py).
    if node.is_dtml:
        return node.source or ''
    if node.is_pt:
        from .kinds import pt_read
        return pt_read(node)
    if node.is_ps:
        return '%s\n%s' % (node.params or '', node.source or '')
    if node.is_file:
        if not (node.content_type or '').startswith('text/'):
            return ''
        try:
            return (node.data or b'').decode('utf-8')
        except UnicodeDecodeError:
            return ''
    return None


def _find_matches(node, metatypes, term, expr, search_sub, pre, out):
    # As OFS/FindSupport.py ZopeFindAndApply: each child in the folder's
    # order, its path below the folder searched; the meta type, then the
    # term (a plain "in", case counting), then the expression; sub-folders
    # after their own match.
    from .dtml_eval import DictNS, Expr, TemplateDict
    for ob in node.children:
        p = '%s/%s' % (pre, ob.id) if pre else ob.id
        ok = not metatypes or ob.meta_type in metatypes
        if ok and term:
            pss = _search_source(ob)
            ok = pss is not None and term in pss
        if ok and expr:
            # expr_match: the expression over the object's names (the ones
            # Quillet's expression asks for).
            md = TemplateDict()
            # PrincipiaSearchSource as each kind's (seen on real Zope 5.13 and
            # 6.2: "PrincipiaSearchSource().lower().find('\\x6eeedle') >= 0"
            # finds DTML Methods and Documents, Page Templates and Scripts
            # holding "NeEdle", "NEEDLE", in sub-folders too).
            md.push(DictNS({'content_type': ob.content_type or '', 'meta_type': ob.meta_type, 'id': ob.id,
                            'title': ob.title,
                            'PrincipiaSearchSource': lambda ob=ob: _search_source(ob) or ''}))
            ok = bool(Expr(expr).eval(md))
        if ok:
            out.append((p, ob))
        if search_sub and ob.folderish:
            _find_matches(ob, metatypes, term, expr, search_sub, p, out)


def m_find_form(c, obj_ids=None, obj_metatypes=None, obj_searchterm=None, obj_expr=None, obj_mtime=None,
                obj_mspec=None, obj_permission=None, obj_roles=None, search_sub=0, batch_size=20,
                btn_submit=None, REQUEST=None):
    """The Find tab"""
    # As OFS/dtml/findForm.dtml (Zope 5.13 and 6.2 alike): with btn_submit
    # it runs ZopeFind on the folder and lists what it found, sorted by the
    # objects' ids, batch_size at a time: a link to each object's
    # manage_workspace by its URL-quoted path below the folder, an icon
    # titled with its meta type, its path and title (seen on both real
    # servers; no manage_findResult there).  The page is titled with the
    # folder's title or id, as the ZMI's pages are; the search form itself
    # is left out.
    c.response.setHeader('Content-Type', 'text/html;charset=utf-8')
    e = html.escape
    out = ['<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8" />\n<title>%s</title>\n'
           '</head>\n<body>\n<main class="container-fluid">\n<!-- BO findResults.dtml -->\n'
           % e(c.z.node.title or c.z.node.id)]
    if btn_submit:
        metatypes = [m for m in (obj_metatypes or []) if isinstance(m, str)]
        if 'all' in metatypes:
            metatypes = []
        found = []
        _find_matches(c.z.node, metatypes, obj_searchterm, obj_expr, int(search_sub or 0), '', found)
        found.sort(key=lambda r: r[1].id)
        shown = found[:int(batch_size)]
        if found:
            out.append('<div class="alert alert-success">\n\t\tDisplaying items\n\t\t1-%d of \n\t\t\t\t%d\t\titems '
                       'matching your query. You can <a href="#zmi-search-form">revise</a> \n\t\tyour search terms '
                       'below.\n\t</div>\n' % (len(shown), len(found)))
        else:
            out.append('<div class="alert alert-danger">\n\t\tNo items were found matching your query. You can \n'
                       '\t\t<a href="#zmi-search-form">revise</a> your search terms below.\n\t</div>\n')
        out.append('<ul class="zmi-find-results list-group mb-5">\n')
        for p, ob in shown:
            out.append('\t<li class="list-group-item">\n\t\t<a href="%s/manage_workspace">\n'
                       '\t\t\t<i title="%s"\n\t\t\t\tclass="far fa-file-alt">&nbsp;</i>\n\t\t\t%s %s\t\t</a>\n'
                       '\t</li>\n' % (quote(p), e(ob.meta_type), e(p), '(%s)' % e(ob.title) if ob.title else ''))
        out.append('</ul>\n')
    out.append('<!-- EO findResults.dtml -->\n</main>\n</body>\n</html>\n')
    return ''.join(out)


def m_object_ids(c, meta_types=None):
    # No docstring: since Zope 4 only published with --old-zope.
    return c.z.zattr('objectIds')(meta_types)


def m_document_src(c, REQUEST=None, RESPONSE=None):
    # No docstring in Zope 4 and later (OFS/DTMLMethod.py document_src).
    c.response.setHeader('Content-Type', 'text/plain')
    return c.z.node.source or ''


def m_dav_get(c):
    """Gets the document source"""
    # As webdav/Resource.py manage_DAVget: the raw source (DTML objects and
    # Page Templates), PythonScript.read() (Scripts), the data (File),
    # nothing for objects without either.  No content type is set, so the
    # default text/plain applies; a File's bytes go over XML-RPC as base64.
    result = dav_get(c.z.node)
    if isinstance(result, bytes) and c.request.xmlrpc_method:
        return xmlrpclib.Binary(result)
    if isinstance(result, bytes) and len(result) >= PDATA_CHUNK:
        return Streamed(result)
    return result


def m_manage_main(c, *args, **kw):
    """Management page"""
    return manage_main_page(c)


def m_workspace(c, REQUEST=None):
    """Dispatch to first interface in manage_options"""
    # As App/Management.py Tabs.manage_workspace: redirect to URL1/manage_main
    # and publish the returned location as the body.
    return c.response.redirect(c.steps_url + '/manage_main')


def m_get_id(c):
    """Return the id of the object as a string."""
    return c.z.node.id


def m_title_or_id(c):
    """Return the title if it is not blank and the id otherwise."""
    return c.z.node.title or c.z.node.id


def m_title_and_id(c):
    """Return the title if it is not blank and the id otherwise.

    If the title is not blank, then the id is included in parens.
    """
    # As OFS/SimpleItem.py Item.title_and_id; seen on a real Zope 5.13 over
    # XML-RPC: a title with a line break comes whole, "line1\nline2 (dm)",
    # and an object without a title gives its bare id.
    node = c.z.node
    return '%s (%s)' % (node.title, node.id) if node.title else node.id


def m_get_property(c, id, d=None):
    """Get the property 'id'.

    Returns the optional second argument or None if no such property is
    found.
    """
    # As OFS/PropertyManager.py getProperty, for the properties the double
    # keeps: a File's content_type (seen on a real Zope 5.13: 'text/css'
    # for a File PUT as text/css), and its title; anything else gives the
    # default, <nil/> without one.
    node = c.z.node
    if node.meta_type in ('File', 'Image') and id == 'content_type':
        return node.content_type or ''
    if id == 'title' and node.meta_type in ('File', 'Image', 'Folder', 'DTML Document', 'Page Template'):
        return node.title
    return d


def m_change_history(c):
    """Return the transactions that changed the object, newest first."""
    # As OFS/History.py Historical.manage_change_history ("View History":
    # Manager): db.history(oid, size=last)[first:], first and last from the
    # request (first_transaction, last_transaction; 0 and 20), each entry's
    # 'key' the transaction id's four 16-bit numbers.  Published by GET its
    # answer is the list's repr as text/plain, seen on real Zope 5.13 and
    # 6.2: [{'time': DateTime('2026/12/25 12:43:11.830926 UTC'),
    # 'user_name': ' admin', 'description': '/pt/PUT', 'tid': b'...',
    # 'size': 10989, 'key': '1037.61211.12922.34491'}, ...].
    #
    # A storage without history (the double configured with history off)
    # makes db.history None, and the method the empty tuple, which GET
    # publishes as an empty answer (204, as HTTPResponse.setBody does with
    # any false body).
    if not c.server.history:
        return ()
    form = c.request.form
    first = int(form.get('first_transaction', 0))
    last = int(form.get('last_transaction', 20))
    entries = []
    for serial, when, user, note in reversed(c.z.node.history[-last:] if last > 0 else []):
        tid = transaction_id(serial, when)
        stamp = time.strftime('%Y/%m/%d %H:%M:%S', time.gmtime(when)) + ('%.6f' % (when % 1))[1:]
        entries.append("{'time': DateTime('%s UTC'), 'user_name': %r, 'description': %r, 'tid': %r, "
                       "'size': %d, 'key': '%s'}" % (stamp, user, note, tid, 300, history_key(tid)))
    return '[' + ', '.join(entries[first:]) + ']'


def transaction_id(serial, when):
    # Eight bytes, as a ZODB tid, rising with the time.
    return struct.pack('>II', int(when) & 0xffffffff, serial & 0xffffffff)


def history_key(tid):
    # As OFS/History.py: the tid's four 16-bit numbers joined by dots.
    return '.'.join(map(str, struct.unpack('>HHHH', tid)))


HISTORICAL = ('DTML Method', 'DTML Document', 'Page Template', 'Script (Python)', 'File', 'Image')


def revision_state(node, key):
    """The state the transaction of that key left the object in; None when
    the object's history has no such key."""
    for serial, when, _user, _note in node.history:
        if history_key(transaction_id(serial, when)) == key:
            return node.revisions.get(serial)
    return None


class Historian:
    """As OFS/History.py Historian, the object's HistoricalRevisions: its
    items are the object as each transaction left it, in the object's own
    context (rev.__of__(self.aq_parent)), publishing what the object
    publishes (seen on real Zope 5.13 and 6.2: .../HistoricalRevisions/<key>/
    manage_DAVget gives that revision's source as text/plain, for DTML
    Methods and Documents, Page Templates, Scripts (Python) and Files, to a
    viewer too; a key the history lacks is a 404 naming the key's URL)."""

    def __init__(self, z):
        self.z = z

    def step(self, key, url, wrap):
        state = revision_state(self.z.node, key)
        if state is None:
            raise not_found(url)
        revision = copy.copy(self.z.node)
        for name, value in state.items():
            object.__setattr__(revision, name, value)
        return wrap(revision, self.z.context)


def m_history_copy(c, keys=None, RESPONSE=None, URL1=None):
    """Copy a selected revision to the present"""
    # As OFS/History.py Historical.manage_historyCopy (the change
    # permission of the object's kind: Manager): one key, whose state
    # becomes the object's (a new transaction, noted as
    # '/<path>/manage_historyCopy'); then a redirect to URL1/manage_workspace
    # with an empty body (seen on real Zope 5.13 and 6.2: 302, Content-Length
    # 0).  No key, or one the history lacks: an exception, 500 (seen: no
    # key; a key sent as keys rather than keys:list, a string, is more
    # than one).  Over XML-RPC (keys an array) the same redirect comes with the
    # XML-RPC answer <nil/> as its body (seen on 5.13); a key that is a
    # string is a bare 500 there.
    if isinstance(keys, str) or not keys or len(keys) > 1:
        raise ServerFault('HistorySelectionError')
    node = c.z.node
    state = revision_state(node, keys[0])
    if state is None:
        raise ServerFault('POSKeyError')
    # The present revision's key changes nothing; any other is a change,
    # also when its state is the present one (seen on 5.13: copying the
    # same revision twice adds two transactions).
    latest = node.history[-1]
    if keys[0] != history_key(transaction_id(latest[0], latest[1])):
        for name, value in state.items():
            if getattr(node, name, None) != value:
                object.__setattr__(node, name, value)
        node.touch()
    c.response.redirect(c.steps_url + '/manage_workspace')
    return None if c.request.xmlrpc_method else ''
def _export_bytes(node):
    """Stands for ZODB's exportFile: the same opening (b'ZEXP', then the
    object's records); the records here are the double's own, a repr of
    the object and of everything below it, not Zope's pickles.  A client
    keeps the bytes as they come, so only their opening is Zope's."""
    def record(n):
        out = repr((n.id, n.meta_type, n.title, n.source, n.data, n.content_type)).encode('utf-8')
        return struct.pack('>I', len(out)) + out + b''.join(record(ch) for ch in n.children)
    return b'ZEXP' + b'\0' * 7 + record(node) + b'\xff' * 16


def m_export_object(c, id='', download=None, RESPONSE=None, REQUEST=None):
    """Exports an object to a file and returns that file."""
    # As OFS/ObjectManager.py manage_exportObject (Zope 5.13 and 6.2): no id
    # exports the folder itself; an id the folder lacks is the AttributeError
    # of _getOb, the waitress 500.  With download the bytes come with
    # "Content-Type: application/data" and "Content-Disposition: inline;
    # filename="<id>.zexp"" (seen on real Zope 5.13 and 6.2: 200, a Content-
    # Length, the body beginning b'ZEXP').  Viewer: 401 (Import/Export
    # objects is Manager's).
    folder = c.z.node
    if not id:
        ob, id = folder, folder.id
    else:
        ob = folder.index.get(id)
        if ob is None:
            raise ServerFault('AttributeError: %s' % id)
    if not download:
        # Without download Zope writes the file into its own var directory,
        # which the double has not: the page it then shows says where.
        return manage_main_page(c, '"%s" successfully exported to "%s.zexp"' % (id, id))
    c.response.setHeader('Content-Type', 'application/data')
    c.response.setHeader('Content-Disposition', 'inline; filename="%s.zexp"' % id)
    return _export_bytes(ob)


# The classes of the stock kinds (each class's meta_type in Zope 5.13 and
# 6.2), for the objects' reprs in the management listing.
_CLASS_OF = {'Folder': 'Folder', 'Folder (Ordered)': 'OrderedFolder', 'DTML Method': 'DTMLMethod',
             'DTML Document': 'DTMLDocument', 'File': 'File', 'Image': 'Image',
             'Page Template': 'ZopePageTemplate', 'Script (Python)': 'PythonScript'}


class _Listed:
    """A child in the management listing: its repr as Python writes the
    object's (the text on the class, so that XML-RPC, which marshals an
    instance's attributes, gives only the public ones, as Zope's
    marshaller does: here the id and title)."""

    def __repr__(self):
        return self._text


def m_get_sorted_objects(c, sortkey, revkey):
    """Return dictionaries used for the management page, sorted by sortkey."""
    # As OFS/ObjectManager.py manage_get_sortedObjects (View management
    # screens: Manager; the viewer's GET is 401), for sortkey 'position'
    # (the server's order; 'desc' reversed).  Published by GET its answer is
    # the list's repr as text/plain, seen on real Zope 5.13 and 6.2:
    # [{'id': 'dm', 'quoted_id': 'dm', 'obj': <DTMLMethod at /f/dm>}, ...];
    # classes without OFS/SimpleItem.py's repr give persistent's
    # "<OFS.userfolder.UserFolder object at 0x7f.. oid 0x2 in
    # <ZODB.Connection.Connection object at 0x7f..>>".  An empty folder's
    # empty list is 204 with no body.  Over XML-RPC (5.13) each 'obj' is a
    # struct of the object's public attributes (the source among them; the
    # double gives id and title).  A leaf acquires the method from its
    # folder and lists the folder's objects (seen on 6.2 for a DTML Method).
    # Other sort keys are not modelled.
    node = c.z.node
    while not node.folderish and node.parent is not None:
        node = node.parent
    children = list(node.children)
    if revkey == 'desc':
        children.reverse()
    base = node.path_text().rstrip('/')
    items = []
    for ch in children:
        cls = _CLASS_OF.get(ch.meta_type)
        name = ch.meta_type.replace(' ', '')
        text = ('<%s at %s/%s>' % (cls, base, ch.id) if cls else
                '<Products.%s.%s object at 0x7f3a5c1bbcb0 oid 0x5 in <ZODB.Connection.Connection object at '
                '0x7f3a66358f50>>' % (name, name))
        listed = type(cls or name, (_Listed,), {'_text': text})()
        listed.id = ch.id
        listed.title = ch.title
        items.append({'id': ch.id, 'quoted_id': quote(ch.id), 'obj': listed})
    return items


# name: (function, where it lives, role needed, parameters as (name, default))
METHODS = {
    'manage_addFolder': (m_add_folder, 'folder', 'Manager',
                         [('id', REQUIRED), ('title', ''), ('createPublic', 0), ('createUserF', 0),
                          ('REQUEST', None)]),
    'manage_addDTMLMethod': (m_add_dtml_method, 'folder', 'Manager',
                             [('id', REQUIRED), ('title', ''), ('file', ''), ('REQUEST', None),
                              ('submit', None)]),
    'manage_addDTMLDocument': (m_add_dtml_document, 'folder', 'Manager',
                               [('id', REQUIRED), ('title', ''), ('file', ''), ('REQUEST', None),
                                ('submit', None)]),
    'manage_delObjects': (m_del_objects, 'folder', 'Manager', [('ids', []), ('REQUEST', None)]),
    'manage_cutObjects': (m_cut, 'folder', 'Manager', [('ids', None), ('REQUEST', None)]),
    'manage_copyObjects': (m_copy, 'folder', 'Manager',
                           [('ids', None), ('REQUEST', None), ('RESPONSE', None)]),
    'manage_pasteObjects': (m_paste, 'folder', 'Manager', [('cb_copy_data', None), ('REQUEST', None)]),
    # View management screens: Manager only.
    'manage_renameObject': (m_rename_object, 'folder', 'Manager',
                            [('id', REQUIRED), ('new_id', REQUIRED), ('REQUEST', None)]),
    'manage_renameObjects': (m_rename_objects, 'folder', 'Manager',
                             [('ids', []), ('new_ids', []), ('REQUEST', None)]),
    'manage_edit': (m_edit, 'dtml', 'Manager',
                    [('data', REQUIRED), ('title', REQUIRED), ('SUBMIT', 'Change'), ('REQUEST', None)]),
    'objectIds': (m_object_ids, 'any', 'Anonymous', [('meta_types', None)]),
    # View management screens: Manager only (the viewer's GET is 401 on
    # both real servers).
    'manage_findForm': (m_find_form, 'folder', 'Manager',
                        [('obj_ids', None), ('obj_metatypes', None), ('obj_searchterm', None), ('obj_expr', None),
                         ('obj_mtime', None), ('obj_mspec', None), ('obj_permission', None), ('obj_roles', None),
                         ('search_sub', 0), ('batch_size', 20), ('btn_submit', None), ('REQUEST', None)]),
    'document_src': (m_document_src, 'dtml', 'Manager', [('REQUEST', None), ('RESPONSE', None)]),
    'manage_DAVget': (m_dav_get, 'any', 'WebDAV access', []),
    'manage_main': (m_manage_main, 'any', 'Manager', []),
    'manage_workspace': (m_workspace, 'any', 'Manager', [('REQUEST', None)]),
    'getId': (m_get_id, 'any', 'Anonymous', []),
    'title_or_id': (m_title_or_id, 'any', 'Anonymous', []),
    'title_and_id': (m_title_and_id, 'any', 'Anonymous', []),
    'getProperty': (m_get_property, 'any', 'Anonymous', [('id', REQUIRED), ('d', None)]),
    # Only Historical objects have it: a folder's is a 404 (seen on 5.13).
    'manage_change_history': (m_change_history, 'historical', 'Manager', []),
    'manage_historyCopy': (m_history_copy, 'historical', 'Manager',
                           [('keys', []), ('RESPONSE', None), ('URL1', None)]),
    'manage_exportObject': (m_export_object, 'folder', 'Manager',
                            [('id', ''), ('download', None), ('RESPONSE', None), ('REQUEST', None)]),
    'manage_get_sortedObjects': (m_get_sorted_objects, 'any', 'Manager',
                                 [('sortkey', REQUIRED), ('revkey', REQUIRED)]),
}

# The property manager's methods live in their own module.
from .properties import PROPERTY_METHODS, holds_properties  # noqa: E402

METHODS.update(PROPERTY_METHODS)

# Published only by Zope before 4 (they lost their docstrings).
OLD_ONLY = ('objectIds', 'document_src')

# Names an object has without a docstring: never published, 404 with the
# bare name (seen on a real Zope 5.13).  Every object has objectValues and
# objectItems (OFS/SimpleItem.py Item, OFS/ObjectManager.py); DTML objects
# read (OFS/DTMLMethod.py); Page Templates read, write and pt_edit
# (ZopePageTemplate.py, zope.pagetemplate); Scripts ZPythonScript_edit
# (PythonScript.py); Files update_data (OFS/Image.py).
UNPUBLISHED = ('objectValues', 'objectItems')
UNPUBLISHED_BY_KIND = {'dtml': ('read',), 'pt': ('read', 'write', 'pt_edit'), 'ps': ('ZPythonScript_edit',),
                       'file': ('update_data',)}


def unpublished(node, name):
    if name in UNPUBLISHED:
        return True
    kind = 'dtml' if node.is_dtml else 'pt' if node.is_pt else 'ps' if node.is_ps else \
        'file' if node.is_file else None
    return name in UNPUBLISHED_BY_KIND.get(kind, ())

# A File's own methods where other kinds have one of the same name:
# 'manage_edit' takes (title, content_type, precondition, filedata).
# Change Images and Files: Manager only.
FILE_METHODS = {
    'manage_edit': (m_file_edit, 'file', 'Manager',
                    [('title', REQUIRED), ('content_type', REQUIRED), ('precondition', ''),
                     ('filedata', None), ('REQUEST', None)]),
}


def allowed(role, node, env):
    """Whether the request's user has the role a method needs."""
    if role == 'WebDAV access':
        # Authenticated users have it in a stock Zope; a Script's
        # manage_DAVget is undeclared, so AccessControl/class_init.py gives
        # it Manager only (ZOPE-KINDS.md section b).
        role = 'Manager' if node.is_ps else 'Authenticated'
    if role == 'Manager':
        return env.manager
    if role == 'Authenticated':
        return env.authenticated
    return True


def method_for(node, name):
    m = FILE_METHODS.get(name) if node.is_file else None
    if m is None:
        m = METHODS.get(name)
    if m is None:
        return None
    where = m[1]
    if where == 'folder' and not node.folderish:
        return None
    if where == 'dtml' and not node.is_dtml:
        return None
    if where == 'properties' and not holds_properties(node):
        return None
    if where == 'historical' and (node.meta_type not in HISTORICAL or node.folderish):
        return None
    return m


class Bound:
    def __init__(self, name, method, z):
        self.name = name
        self.method = method
        self.z = z
