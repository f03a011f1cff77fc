"""Page Templates and Scripts (Python): how their sources are read and written.

Measured on a real Zope 5.13 with Products.PythonScripts 5.2
(/work/shared/ZOPE-KINDS.md sections b and c), and as the Zope sources named
at each function do it.
"""

import ast
import re

from .errors import ServerFault
from .pt_diagnostics import diagnostics

PT_TYPE = 'Page Template'
PS_TYPE = 'Script (Python)'

# As Products/PageTemplates/www/default.html, stripped as every stored
# Page Template text is (read back from a real Zope 5.13 after
# manage_addPageTemplate('pt2')).
DEFAULT_PT_TEXT = """\
<!DOCTYPE html>
<html>
  <head>
    <title tal:content="template/title">The title</title>
    <meta charset="utf-8" />
  </head>
  <body>
    \n    <h2><span tal:replace="context/title_or_id">content title or id</span>
        <span tal:condition="template/title"
              tal:replace="template/title">optional template title</span></h2>

    This is Page Template <em tal:content="template/id">template id</em>.
  </body>
</html>"""

# As Products/PythonScripts/www/default_py: the body of a new script (read
# back from a real Zope 5.13 after manage_addPythonScript('ps1')).
DEFAULT_PS_BODY = """\
# Example code:

# Import a standard function, and get the HTML request and response objects.
from Products.PythonScripts.standard import html_quote
request = container.REQUEST
response =  request.response

# Return a string identifying this script.
text = 'This is the %s %s in %s' % (script.meta_type,
                                    html_quote(script.title_and_id()),
                                    container.absolute_url())

print(text)
return printed
"""

# As Shared/DC/Scripts/Script.py defaultBindings, under the names that
# PythonScript.py _nice_bind_names gives them in the header lines.
DEFAULT_BINDS = {'container': 'container', 'context': 'context', 'namespace': '',
                 'script': 'script', 'subpath': 'traverse_subpath'}

_ERROR_START = '<!-- Page Template Diagnostics'
_FIRST_INDENT = re.compile('(?m)^ *(?! |$)')
_NONEMPTY_LINE = re.compile(r'(?m)^(.*\S.*)$')


# -- Scripts (Python) ------------------------------------------------------

def ps_errors(node):
    """As RestrictedPython compile_restricted_function: the syntax error of
    the body, in the words PythonScript.read shows ('Line 1: SyntaxError:
    ... at statement: ...').  Only the parser's errors are found here, not
    RestrictedPython's own refusals."""
    try:
        ast.parse(node.source or 'pass', '<func code>', 'exec')
    except SyntaxError as v:
        return ['Line {lineno}: {type}: {msg} at statement: {statement!r}'.format(
            lineno=v.lineno, type=v.__class__.__name__, msg=v.msg,
            statement=v.text.strip() if v.text else None)]
    return []


def ps_read(node):
    """As PythonScript.read: the header lines, sorted by key, indented as the
    body's first line; the errors after them; then the body."""
    body = node.source or ''
    m = _FIRST_INDENT.search(body)
    prefix = (m.group(0) if m else '') + '##'
    binds = node.binds if node.binds is not None else DEFAULT_BINDS
    meta = {'title': node.title, 'parameters': node.params or ''}
    for k, v in binds.items():
        meta['bind ' + k] = v
    hlines = ['%s %s "%s"' % (prefix, node.meta_type, node.id)]
    for kv in sorted(meta.items()):
        hlines.append('%s=%s' % kv)
    errors = ps_errors(node)
    if errors:
        hlines.append('')
        hlines.append(' Errors:')
        for line in errors:
            hlines.append('  ' + line)
    hlines.append('')
    return ('\n' + prefix).join(hlines) + '\n' + body


def _check_params(params):
    # As compile_restricted_function, which builds "def name(params):": a
    # parameter list that does not parse makes write fail (a 500 on a real
    # Zope 5.13, nothing stored).
    try:
        ast.parse('def f(%s):\n    pass\n' % params)
    except SyntaxError:
        raise ServerFault('invalid parameters')


def ps_write(node, text):
    """As PythonScript.write: header lines set the title, the parameters and
    the bindings; absent ones keep the old values; "##", "## ..." and lines
    without "=" are skipped; an unknown key raises SyntaxError (a 500) and
    nothing is stored."""
    binds = dict(node.binds if node.binds is not None else DEFAULT_BINDS)
    meta = {'title': node.title, 'parameters': node.params or ''}
    for k, v in binds.items():
        meta['bind ' + k] = v
    title, params = node.title, node.params or ''
    st = 0
    while True:
        m = _NONEMPTY_LINE.search(text, st)
        if not m:
            body = ''
            break
        line = m.group(0).strip()
        if line[:2] != '##':
            body = text[m.start(0):]
            break
        st = m.end(0)
        if len(line) == 2 or line[2] == ' ' or '=' not in line:
            continue
        k, v = line[2:].split('=', 1)
        k = k.strip().lower()
        v = v.strip()
        if k not in meta:
            raise ServerFault('Unrecognized header line "%s"' % line)
        if k == 'title':
            title = v
        elif k == 'parameters':
            params = v
        else:
            binds[k[5:]] = v
    _check_params(params)
    body = body.rstrip()
    if body:
        body += '\n'
    node.title, node.params, node.binds, node.source = title, params, binds, body


def new_script(node, title, text):
    """As PythonScript.py manage_addPythonScript: the title first, then
    write() of the given text, or of the default body."""
    node.source = ''
    node.params = ''
    node.binds = dict(DEFAULT_BINDS)
    if title:
        node.title = str(title)
    ps_write(node, text or DEFAULT_PS_BODY)


# -- Page Templates --------------------------------------------------------

def pt_read(node):
    """As zope/pagetemplate/pagetemplate.py read(): the text, with the
    diagnostics comment in front when it does not compile."""
    text = node.source or ''
    errors = diagnostics(text, node.path_text())
    if not errors:
        return text
    return '%s\n %s\n-->\n%s' % (_ERROR_START, '\n '.join(errors), text)


def pt_write(node, text):
    """As ZopePageTemplate.pt_edit (the text stripped) and
    pagetemplate.py write() (a leading diagnostics comment dropped)."""
    text = text.strip()
    if text.startswith(_ERROR_START):
        end = text.find('-->')
        if end >= 0:
            text = text[end + 3:]
            if text[:1] == '\n':
                text = text[1:]
    node.source = text


def pt_content_type(node, body):
    """As Products/PageTemplates/PageTemplateFile.py guess_type: XML by its
    declaration or the id, else HTML (the request's Content-Type plays no
    part)."""
    if body.startswith(b'<?xml') or node.id.lower().endswith('.xml'):
        return 'text/xml'
    return 'text/html'


def decode_pt_body(body):
    # As ZopePageTemplate.PUT -> convertToUnicode: UTF-8, else ISO-8859-15.
    try:
        return body.decode('utf-8')
    except UnicodeDecodeError:
        return body.decode('iso-8859-15')
