"""Creating Page Templates, Scripts (Python) and Files: the product
dispatchers (<folder>/manage_addProduct/<Product>) and their add methods.

As a real Zope 5.13 with Products.PythonScripts 5.2 answers them
(/work/shared/ZOPE-KINDS.md section a): every one answers 302 to the
folder's manage_main (the DTML ones of the OFSP dispatcher to the
dispatcher's own), over XML-RPC too, with the method's result.
"""

from .constants import DEFAULT_DD_HTML, DEFAULT_DM_HTML
from .errors import ServerFault, not_found
from .kinds import DEFAULT_PT_TEXT, new_script, pt_write
from .methods import METHODS, REQUIRED, Bound, _add_dtml, check_valid_id
from .objects import guess_content_type
from .tree import Node


class Products:
    """manage_addProduct of a folder: any name traverses to a dispatcher."""

    def __init__(self, folder):
        self.folder = folder

    def step(self, name, url):
        return Dispatcher(self.folder, name)


class Dispatcher:
    """As App/FactoryDispatcher.py: the product's constructors, published
    on behalf of the folder."""

    def __init__(self, folder, product):
        self.folder = folder
        self.product = product

    def step(self, name, url):
        # A name the product does not have: 404 with the whole URL (seen on
        # a real Zope 5.13 for manage_addProduct/Nope/manage_addFoo).
        m = CONSTRUCTORS.get(self.product, {}).get(name)
        if m is None:
            raise not_found(url)
        return Bound(name, m, self.folder)


def _folder_url(c):
    return c.env.url_of(c.z.node)


def m_add_page_template(c, id, title='', text='', encoding='utf-8', submit=None, REQUEST=None,
                        RESPONSE=None):
    "Add a Page Template with optional file content."
    # As Products/PageTemplates/ZopePageTemplate.py manage_addPageTemplate:
    # the default text when none is given, stored stripped; the redirect to
    # the folder's manage_main and the result None.
    folder = c.z.node
    id = str(id)
    check_valid_id(folder, id)
    node = Node(id, 'Page Template', str(title or ''), content_type='text/html')
    pt_write(node, text if isinstance(text, str) and text else DEFAULT_PT_TEXT)
    folder.add(node)
    c.response.redirect(_folder_url(c) + '/manage_main')
    return None


def m_add_python_script(c, id, title='', file=None, REQUEST=None, submit=None):
    """Add a Python script to a folder."""
    # As Products/PythonScripts/PythonScript.py manage_addPythonScript: the
    # title, then write() of the file or of the default body; an unknown
    # header line aborts the whole creation (500).
    folder = c.z.node
    id = str(id)
    check_valid_id(folder, id)
    node = Node(id, 'Script (Python)', '')
    new_script(node, title, file if isinstance(file, str) else '')
    folder.add(node)
    c.response.redirect(_folder_url(c) + '/manage_main')
    return ''


def m_add_file(c, id, file=b'', title='', precondition='', content_type='', REQUEST=None):
    """Add a new File object."""
    # As OFS/Image.py manage_addFile: created empty, then the upload of the
    # data, which over XML-RPC fails (a str: "Must be bytes", a Binary: no
    # seek), so that nothing is created (500).  Without a content type the
    # id decides, else text/x-unknown-content-type.
    if file:
        raise ServerFault('Must be bytes')
    folder = c.z.node
    id = str(id)
    check_valid_id(folder, id)
    ctype = str(content_type) or guess_content_type(id, b'')
    folder.add(Node(id, 'File', str(title), data=b'', size=0, content_type=ctype))
    c.response.redirect(_folder_url(c) + '/manage_main')
    return None


def _dispatched_dtml(meta, default):
    def add(c, id, title='', file='', REQUEST=None, submit=None):
        # As the folder's own method, but redirected to the dispatcher's
        # DestinationURL (seen on a real Zope 5.13).
        result = _add_dtml(c, meta, default, id, title, file)
        c.response.redirect(_folder_url(c) + '/manage_addProduct/OFSP/manage_main')
        return result
    add.__doc__ = 'Add a %s object with the contents of file.' % meta
    return add


_ADD_FILE = (m_add_file, 'folder', 'Manager',
             [('id', REQUIRED), ('file', b''), ('title', ''), ('precondition', ''),
              ('content_type', ''), ('REQUEST', None)])
_DTML_SIGNATURE = [('id', REQUIRED), ('title', ''), ('file', ''), ('REQUEST', None), ('submit', None)]

# product: {name: (function, where, role, parameters)}, as methods.METHODS.
CONSTRUCTORS = {
    'PageTemplates': {
        'manage_addPageTemplate': (m_add_page_template, 'folder', 'Manager',
                                   [('id', REQUIRED), ('title', ''), ('text', ''), ('encoding', 'utf-8'),
                                    ('submit', None), ('REQUEST', None), ('RESPONSE', None)]),
    },
    'PythonScripts': {
        'manage_addPythonScript': (m_add_python_script, 'folder', 'Manager',
                                   [('id', REQUIRED), ('title', ''), ('file', None), ('REQUEST', None),
                                    ('submit', None)]),
    },
    'OFSP': {
        'manage_addFile': _ADD_FILE,
        'manage_addDTMLMethod': (_dispatched_dtml('DTML Method', DEFAULT_DM_HTML), 'folder', 'Manager',
                                 _DTML_SIGNATURE),
        'manage_addDTMLDocument': (_dispatched_dtml('DTML Document', DEFAULT_DD_HTML), 'folder', 'Manager',
                                   _DTML_SIGNATURE),
    },
}

# The folder's own legacy manage_addFile (OFS/ObjectManager.py imports it
# from OFS/Image.py) gives the same answers; it joins the folder's methods
# here, where the File's constructor lives.
METHODS['manage_addFile'] = _ADD_FILE
