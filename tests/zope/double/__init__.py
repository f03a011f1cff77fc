"""The Zope test double, started by zope_double.py next to this package.

    constants       texts and limits of a stock Zope 5.13
    errors          outcomes other than a normal answer
    tree            the object tree
    kinds           Page Templates and Scripts (Python): reading and writing
    pt_diagnostics  what a Page Template that does not compile reads back
    dtml_template   finding the DTML tags, cooking a source
    dtml_tags       the DTML tags
    dtml_eval       DTML expressions and namespaces
    objects         objects as traversal and DTML see them
    answers         requests and answers
    methods         the published methods
    dav             HEAD and the WebDAV verbs, manage_DAVget by kind
    propfind        the multistatus answer of PROPFIND
    products        the product dispatchers that create the other kinds
    server          the server, its control interface and main
"""

# objects and the DTML modules use each other.  objects imports their names;
# they reach objects as a module (objects.ZObj), at call time.  That works
# only when objects is the first of them to be imported, so it is imported
# here, before any other module of the package.
from . import objects  # noqa: F401
