# Makes the demo's sample site in a new Zope instance.  Run by the instance's
# own console before its first start, while nothing else holds the database:
#     QUILLET_DEMO_SITE=<this folder>/site zconsole run etc/zope.conf make_site.py
# zconsole binds `app` (the root folder, as the system user) and nothing
# else, so the folder of the sources comes in the environment.
import os

import transaction
from OFS.DTMLDocument import addDTMLDocument
from OFS.DTMLMethod import addDTMLMethod
from OFS.Folder import manage_addFolder
from OFS.Image import manage_addFile
from OFS.Image import manage_addImage
from Products.PageTemplates.ZopePageTemplate import manage_addPageTemplate
from Products.PythonScripts.PythonScript import manage_addPythonScript

site = os.environ['QUILLET_DEMO_SITE']


def source(name):
    with open(os.path.join(site, name), 'rb') as f:
        return f.read()


def text(name):
    return source(name).decode('utf-8')


def add_dtml_method(folder, id, title, name):
    addDTMLMethod(folder, id, title=title, file=text(name))


def add_dtml_document(folder, id, title, name):
    addDTMLDocument(folder, id, title=title, file=text(name))


def add_page_template(folder, id, title, name):
    manage_addPageTemplate(folder, id, title=title, text=text(name))


def add_script(folder, id, name):
    # The ##title and ##parameters lines of the source set both.
    manage_addPythonScript(folder, id)
    folder[id].write(text(name))


def add_file(folder, id, title, name, content_type):
    manage_addFile(folder, id, file=source(name), title=title, content_type=content_type)


def add_image(folder, id, title, name, content_type):
    manage_addImage(folder, id, source(name), title=title, content_type=content_type)


app.manage_changeProperties(title='Home')
# The stock front page gives way to the site's own.
if 'index_html' in app.objectIds():
    app.manage_delObjects(['index_html'])

add_dtml_method(app, 'standard_html_header', 'Page header', 'standard_html_header.dtml')
add_dtml_method(app, 'standard_html_footer', 'Page footer', 'standard_html_footer.dtml')
add_dtml_method(app, 'index_html', 'Front page', 'index_html.dtml')
add_dtml_document(app, 'news', 'News', 'news.dtml')
app.news.manage_addProperty('author', 'The Quillet demo', 'string')
add_page_template(app, 'about', 'About this site', 'about.pt')
add_script(app, 'hello', 'hello.py')
add_file(app, 'style.css', 'Style sheet', 'style.css', 'text/css')
add_file(app, 'clock.js', 'Clock', 'clock.js', 'application/javascript')
add_image(app, 'logo.svg', 'Logo', 'logo.svg', 'image/svg+xml')

manage_addFolder(app, 'docs', title='Documentation')
docs = app.docs
docs.manage_addProperty('author', 'The Quillet demo', 'string')
docs.manage_addProperty('version', 1, 'int')
docs.manage_addProperty('published', True, 'boolean')
docs.manage_addProperty('keywords', ['zope', 'dtml', 'quillet'], 'lines')
add_dtml_document(docs, 'index_html', 'Documentation', 'docs_index_html.dtml')

transaction.commit()
print('sample site made: ' + ', '.join(sorted(app.objectIds())))
