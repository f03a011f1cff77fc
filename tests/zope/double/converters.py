"""Form values and their types: ZPublisher/Converters.py type_converters
(the part the double knows), and the marshalling of form field names of
ZPublisher/HTTPRequest.py processInputs ("n:int", "ids:list",
"title:UTF-8:string")."""

import codecs
import re

from .errors import ServerFault


def _date(v):
    # As ZPublisher/Converters.py field2date: DateTime(v), marshalled as
    # dateTime.iso8601 (real server: "2024/05/06 10:20:30 UTC" gave
    # 2024-05-06T10:20:30+00:00, "2024-05-08" gave 2024-05-08T00:00:00).
    # The double reads those two forms and ISO 8601; DateTime's other forms
    # are not copied, and anything else is its SyntaxError, a 500.
    v = str(v).strip()
    m = re.match(r'^(\d{4})[/-](\d{2})[/-](\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?'
                 r'(?:\s*(UTC|GMT|Z|[+-]00:?00))?$', v)
    if not m:
        raise ServerFault('Invalid DateTime')
    y, mo, d, h, mi, s, zone = m.groups()
    text = '%s-%s-%sT%s:%s:%s' % (y, mo, d, h or '00', mi or '00', s or '00')
    return text + ('+00:00' if zone else '')


def _int(v):
    if isinstance(v, bool) or isinstance(v, int):
        return int(v)
    try:
        return int(str(v))
    except ValueError:
        raise ServerFault('An integer was expected')   # ValueError reaches waitress: 500


def _float(v):
    try:
        return float(v)
    except ValueError:
        raise ServerFault('A floating-point number was expected')


def _lines(v):
    if isinstance(v, (list, tuple)):
        return [str(x) for x in v]
    return str(v).splitlines()


def _boolean(v):
    # As field2boolean: only the text 'False' and empty values are false.
    if v == 'False':
        return False
    return bool(v)


def _text(v):
    return str(v).replace('\r\n', '\n')


def _required(v):
    # As field2required: an empty value is a ValueError, the waitress 500.
    if not str(v).strip():
        raise ServerFault('No input for required field')
    return v


CONVERTERS = {
    'string': str, 'ustring': str, 'text': _text, 'utext': _text,
    'int': _int, 'long': _int, 'float': _float, 'boolean': _boolean, 'date': _date,
    'lines': _lines, 'ulines': _lines, 'tokens': lambda v: str(v).split(),
    'utokens': lambda v: str(v).split(), 'required': _required,
}

# As HTTPRequest.py search_type: the last ":word" of a field name.
_SEARCH_TYPE = re.compile(r'(:[a-zA-Z][-a-zA-Z0-9_]+)$').search


def _has_codec(name):
    try:
        codecs.lookup(name)
        return True
    except LookupError:
        return False


def marshal_form(pairs):
    """The form of a request from its (name, value) pairs, as processInputs
    makes it: each ":type" part of a name is taken off from the back, a
    converter converts the value (its failure is the waitress 500), ":list"
    gathers the values of one name, an encoding (":UTF-8") recodes, any
    other part is dropped.  Records, defaults and methods are not copied:
    their names stay as they came."""
    form = {}
    for key, value in pairs:
        converter = None
        sequence = False
        plain = key
        mo = _SEARCH_TYPE(key)
        while mo and mo.start(0) > 0:
            part = key[mo.start(0) + 1:]
            if part in ('record', 'records', 'default', 'method', 'action', 'default_method',
                        'default_action', 'ignore_empty', 'tuple'):
                key = plain        # not copied: the name stays whole
                converter, sequence = None, False
                break
            key = key[:mo.start(0)]
            if part in CONVERTERS:
                converter = CONVERTERS[part]
            elif part == 'list':
                sequence = True
            elif _has_codec(part):
                pass                # the double's bodies are UTF-8 already
            mo = _SEARCH_TYPE(key)
        if converter is not None:
            value = converter(value)
        if sequence:
            form.setdefault(key, [])
            if not isinstance(form[key], list):
                form[key] = [form[key]]
            form[key].append(value)
        else:
            form[key] = value
    return form
