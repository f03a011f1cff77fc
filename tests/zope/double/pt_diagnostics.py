"""The Page Template check: what Chameleon (the template engine of Zope 5.13)
refuses when a template is cooked, in its own words.

A real Zope 5.13 stores every Page Template it is sent and reads it back
with a diagnostics comment in front when it does not compile
(/work/shared/ZOPE-KINDS.md section c).  The double finds the errors a real
server was seen to report:

    an end tag that closes no open element   ParseError: Unexpected end tag.
    tal:, metal: or i18n: attributes that the  CompilationError: Bad attribute
      language does not have                   for namespace '<uri>'
    tal:content together with tal:replace    LanguageError: You cannot use ...
    tal:define / tal:repeat without a name    LanguageError: Invalid define syntax

Chameleon tolerates unclosed elements and closes them at an end tag further
out (seen: "<div><p>x</div>" and "<p>unclosed" compile), and the whole text
is parsed before any element is compiled, so a parse error anywhere wins.
The wording and the layout are those of chameleon/exc.py TemplateError
and compute_source_marker.
"""

import re

TAL_NS = 'http://xml.zope.org/namespaces/tal'
METAL_NS = 'http://xml.zope.org/namespaces/metal'
I18N_NS = 'http://xml.zope.org/namespaces/i18n'

# As chameleon/tal.py, metal.py and i18n.py WHITELIST (checked against a
# real Zope 5.13: metal:define-param and metal:fill-param are refused).
WHITELISTS = (
    ('tal', TAL_NS, frozenset(
        'define comment condition content replace repeat attributes on-error '
        'omit-tag script switch case xmlns xml'.split())),
    ('metal', METAL_NS, frozenset(
        'define-macro extend-macro use-macro define-slot fill-slot xmlns xml'.split())),
    ('i18n', I18N_NS, frozenset(
        'translate domain context source target name attributes data comment '
        'ignore ignore-attributes xmlns xml'.split())),
)

# As chameleon/tal.py DEFINE_RE.
_NAME = r'[a-zA-Z_][-a-zA-Z0-9_]*'
_DEFINE_RE = re.compile(r'(?s)\s*(?:(global|local)\s+)?(%s|\(%s(?:,\s*%s)*\))\s+(.*)\Z'
                        % (_NAME, _NAME, _NAME))

_TAG_NAME = re.compile(r'[A-Za-z_:][-A-Za-z0-9_:.]*')
_ATTR = re.compile(r'\s*([^\s=/>"\']+)(?:(\s*=\s*)("[^"]*"|\'[^\']*\'|[^\s>"\']+))?')

# As chameleon/config.py SOURCE_EXPRESSION_MARKER_LENGTH.
MARKER_LENGTH = 60


class TemplateError(Exception):
    def __init__(self, kind, message, token, pos):
        super().__init__(message)
        self.kind = kind
        self.message = message
        self.token = token
        self.pos = pos


class Element:
    def __init__(self, name, attrs):
        self.name = name
        self.attrs = attrs          # (name, name_pos, value or None, value_pos)


def _tag_end(text, start):
    """The index just past the '>' ending the tag at start, or -1.  Quoted
    values may hold '>'; a quote that is never closed does not."""
    i = start
    while i < len(text):
        c = text[i]
        if c == '>':
            return i + 1
        if c in '"\'':
            close = text.find(c, i + 1)
            if close < 0:
                gt = text.find('>', i)
                return gt + 1 if gt >= 0 else -1
            i = close + 1
            continue
        i += 1
    return -1


def _attributes(text, start, end):
    attrs = []
    pos = start
    while pos < end:
        m = _ATTR.match(text, pos, end)
        if not m or m.end() == pos:
            pos += 1
            continue
        name_pos = m.start(1)
        value, value_pos = None, -1
        if m.group(3) is not None:
            raw = m.group(3)
            value_pos = m.start(3)
            if raw[:1] in '"\'':
                value, value_pos = raw[1:-1], value_pos + 1
            else:
                value = raw
        attrs.append((m.group(1), name_pos, value, value_pos))
        pos = m.end()
    return attrs


def parse(text):
    """The start tags in document order; raises the first parse error."""
    elements = []
    stack = []
    i = 0
    while True:
        lt = text.find('<', i)
        if lt < 0:
            return elements
        if text.startswith('<!--', lt):
            end = text.find('-->', lt + 4)
            i = len(text) if end < 0 else end + 3
            continue
        if text.startswith('<![CDATA[', lt):
            end = text.find(']]>', lt)
            i = len(text) if end < 0 else end + 3
            continue
        if text.startswith('<!', lt) or text.startswith('<?', lt):
            end = text.find('>', lt)
            i = len(text) if end < 0 else end + 1
            continue
        closing = text.startswith('</', lt)
        m = _TAG_NAME.match(text, lt + (2 if closing else 1))
        if not m:
            i = lt + 1
            continue
        end = _tag_end(text, m.end())
        if end < 0:
            i = lt + 1
            continue
        name = m.group(0)
        if closing:
            if name not in stack:
                raise TemplateError('ParseError', 'Unexpected end tag.', text[lt:end], lt)
            while stack.pop() != name:
                pass
        else:
            inner_end = end - 1
            self_closing = text[inner_end - 1] == '/'
            elements.append(Element(name, _attributes(text, m.end(), inner_end - (1 if self_closing else 0))))
            if not self_closing:
                stack.append(name)
        i = end


def _split_parts(arg):
    # As chameleon/tal.py split_parts, without the entity handling.
    arg = arg.replace(';;', '\0')
    parts = [p.replace('\0', ';') for p in arg.split(';')]
    if len(parts) > 1 and not parts[-1].strip():
        del parts[-1]
    return parts


def compile_element(element):
    by_prefix = {}
    for name, name_pos, value, value_pos in element.attrs:
        prefix, _, local = name.partition(':')
        if local:
            by_prefix.setdefault(prefix, []).append((local, name_pos + len(prefix) + 1, value, value_pos))
    for prefix, uri, allowed in WHITELISTS:
        for local, pos, _, _ in by_prefix.get(prefix, []):
            if local not in allowed:
                raise TemplateError('CompilationError', "Bad attribute for namespace '%s'" % uri, local, pos)
    tal = {local: (value or '', value_pos) for local, _, value, value_pos in by_prefix.get('tal', [])}
    if 'content' in tal and 'replace' in tal:
        value, pos = tal['content']
        raise TemplateError('LanguageError',
                            'You cannot use tal:content and tal:replace at the same time.', value, pos)
    for local in ('define', 'repeat'):
        if local in tal:
            value, pos = tal[local]
            # Chameleon places a part by the lengths of the parts before it,
            # separators not counted (seen on a real Zope 5.13).
            for part in _split_parts(value):
                if not _DEFINE_RE.match(part):
                    raise TemplateError('LanguageError', 'Invalid define syntax', part, pos)
                pos += len(part)


def source_marker(line, column, expression, size=MARKER_LENGTH):
    # As chameleon/exc.py compute_source_marker.
    s = line.lstrip()
    column -= len(line) - len(s)
    s = s.rstrip()
    try:
        i = s[column:].index(expression)
    except ValueError:
        marker = '^'
    else:
        column += i
        marker = '^' * len(expression)
    if len(expression) > size:
        offset = column
        size = len(expression)
    else:
        window = (size - len(expression)) / 2.0
        offset = column - window
        offset -= min(3, max(0, column + window + len(expression) - len(s)))
        offset = int(offset)
    if offset > 0:
        s = s[offset:]
        r = s.lstrip()
        d = len(s) - len(r)
        s = '... ' + r
        column += 4 - d
        column -= offset
        size += 4
    if len(s) > size:
        s = s[:size].rstrip() + ' ...'
    return s, column * ' ' + marker


def describe(error, text, filename):
    # As chameleon/exc.py TemplateError.__str__: the source line only when
    # the column is not 0.
    lineno = text.count('\n', 0, error.pos) + 1
    column = error.pos - (text.rfind('\n', 0, error.pos) + 1)
    out = '%s\n\n - String:     "%s"' % (error.message, error.token)
    out += '\n - Filename:   %s' % filename
    out += '\n - Location:   (line %d: col %d)' % (lineno, column)
    if lineno and column:
        lines = text.splitlines()
        if lineno <= len(lines):
            s, marker = source_marker(lines[lineno - 1], column, error.token)
            out += '\n - Source:     %s\n               %s' % (s, marker)
    return out


def diagnostics(text, filename):
    """As zope/pagetemplate/pagetemplate.py _cook: no lines for a template
    that compiles, else "Compilation failed" and the exception."""
    try:
        for element in parse(text):
            compile_element(element)
    except TemplateError as e:
        return ['Compilation failed', 'chameleon.exc.%s: %s' % (e.kind, describe(e, text, filename))]
    return []
