"""The DTML tags, and their attributes as DT_Util parses them."""

import html
import re
from urllib.parse import quote, quote_plus, unquote

from . import objects
from .dtml_eval import DictNS, Expr, ObjNS
from .errors import ParseError, ServerFault, Unauthorized


_PARMRE = re.compile(r'([\000- ]*([^\000- ="]+)=([^\000- ="]+))')
_QPARMRE = re.compile(r'([\000- ]*([^\000- ="]+)="([^"]*)")')
_UNPARMRE = re.compile(r'([\000- ]*([^\000- ="]+))')
_QUNPARMRE = re.compile(r'([\000- ]*("[^"]*"))')


def parse_params(text, result=None, tag='', **parms):
    # As DT_Util.parse_params.
    result = result or {}
    mo = _PARMRE.match(text)
    if mo:
        name, value, ln = mo.group(2), mo.group(3), len(mo.group(1))
    else:
        mo = _QPARMRE.match(text)
        if mo:
            name, value, ln = mo.group(2), mo.group(3), len(mo.group(1))
        else:
            mo = _UNPARMRE.match(text)
            if mo:
                name, ln = mo.group(2), len(mo.group(1))
                if result:
                    if name in parms:
                        if parms[name] is None:
                            raise ParseError('Attribute %s requires a value' % name, tag)
                        result[name] = parms[name]
                    else:
                        raise ParseError('Invalid attribute name, "%s"' % name, tag)
                else:
                    result[''] = name
                return parse_params(text[ln:], result, tag, **parms)
            mo = _QUNPARMRE.match(text)
            if mo:
                name, ln = mo.group(2), len(mo.group(1))
                if result:
                    raise ParseError('Invalid attribute name, "%s"' % name, tag)
                result[''] = name
                return parse_params(text[ln:], result, tag, **parms)
            if not text or not text.strip():
                return result
            raise ParseError('invalid parameter: "%s"' % text, tag)
    if name not in parms:
        raise ParseError('Invalid attribute name, "%s"' % name, tag)
    if name in result:
        raise ParseError('Duplicate values for attribute "%s"' % name, tag)
    result[name] = value
    text = text[ln:].strip()
    if text:
        return parse_params(text, result, tag, **parms)
    return result


def name_param(params, tag='', expr=0, attr='name'):
    # As DT_Util.name_param: a bare name, a "quoted expression", name= or expr=.
    if '' in params:
        v = params['']
        if v[:1] == '"' and v[-1:] == '"' and len(v) > 1:
            if attr in params:
                raise ParseError('%s and expr given' % attr, tag)
            if not expr:
                raise ParseError('The "..." shorthand for expr was used in a tag '
                                 'that doesn\'t support expr attributes.', tag)
            if 'expr' in params:
                raise ParseError('two exprs given', tag)
            v = v[1:-1]
            return v, Expr(v, tag)
        if attr in params:
            raise ParseError('Two %s values were given' % attr, tag)
        if expr:
            if 'expr' in params:
                raise ParseError('%s and expr given' % attr, tag)
            return v, None
        return v
    if attr in params:
        if expr:
            if 'expr' in params:
                raise ParseError('%s and expr given' % attr, tag)
            return params[attr], None
        return params[attr]
    if expr and 'expr' in params:
        return params['expr'], Expr(params['expr'], tag)
    raise ParseError('No %s given' % attr, tag)


class TaintedStr(str):
    """A request value holding "<": dtml-var quotes it (AccessControl.tainted)."""


def html_quote(v):
    # As DocumentTemplate/html_quote.py.
    return html.escape(str(v), True)


def render_blocks(blocks, md):
    out = []
    for b in blocks:
        out.append(b if isinstance(b, str) else b.render(md))
    return ''.join(out)


def to_text(v):
    if isinstance(v, str):
        return v
    if isinstance(v, bytes):
        return v.decode('utf-8', 'replace')
    return str(v)


class Var:
    name = 'var'

    def __init__(self, args):
        self.args = parse_params(
            args, tag='var', name='', lower=1, upper=1, expr='', capitalize=1, spacify=1,
            null='', fmt='s', size=0, etc='...', thousands_commas=1, html_quote=1,
            url_quote=1, sql_quote=1, url_quote_plus=1, url_unquote=1, url_unquote_plus=1,
            missing='', newline_to_br=1, url=1)
        self.vname, self.expr = name_param(self.args, 'var', 1)

    def render(self, md):
        args = self.args
        if self.expr is None:
            if md.has_key(self.vname):
                if 'url' in args:
                    val = md.getitem(self.vname, 0).zattr('absolute_url')()
                else:
                    val = md[self.vname]
            else:
                if 'missing' in args:
                    return args['missing']
                raise KeyError(self.vname)
        else:
            val = self.expr.eval(md)
            if 'url' in args:
                val = val.zattr('absolute_url')()
        if 'null' in args and not val and val != 0:
            return args['null']
        tainted = isinstance(val, TaintedStr)
        val = to_text(val)
        if 'lower' in args:
            val = val.lower()
        if 'upper' in args:
            val = val.upper()
        if 'capitalize' in args:
            val = val.capitalize()
        if 'spacify' in args:
            val = val.replace('_', ' ')
        if 'url_unquote' in args:
            val = unquote(val)
        if 'url_unquote_plus' in args:
            val = unquote(val.replace('+', ' '))
        if 'html_quote' in args or tainted:
            val = html_quote(val)
        if 'url_quote' in args:
            val = quote(val)
        if 'url_quote_plus' in args:
            val = quote_plus(val)
        if 'sql_quote' in args:
            val = val.replace("'", "''")
        if 'newline_to_br' in args:
            val = val.replace('\r\n', '\n').replace('\n', '<br />\n')
        return val


class Call:
    name = 'call'

    def __init__(self, args):
        params = parse_params(args, tag='call', name='', expr='')
        name, self.expr = name_param(params, 'call', 1)
        if self.expr is None:
            self.expr = Expr(name, 'call')

    def render(self, md):
        self.expr.eval(md)
        return ''


class DTReturn(Exception):
    def __init__(self, v):
        super().__init__()
        self.v = v


class ReturnTag:
    name = 'return'

    def __init__(self, args):
        params = parse_params(args, tag='return', name='', expr='')
        self.vname, self.expr = name_param(params, 'return', 1)

    def render(self, md):
        raise DTReturn(md[self.vname] if self.expr is None else self.expr.eval(md))


def _condition(cond, md, cache):
    if isinstance(cond, str):
        try:
            v = md[cond]
            cache[cond] = v
        except KeyError as e:
            if str(e.args[0]) != cond:
                raise
            v = None
        return v
    v = cond.eval(md)
    if callable(v) and not isinstance(v, objects.ZObj):
        v = v()
    return v


class If:
    name = 'if'
    blockContinuations = ('else', 'elif')

    def __init__(self, blocks):
        tname, args, section = blocks[0]
        params = parse_params(args, tag='if', name='', expr='')
        name, expr = name_param(params, 'if', 1)
        self.sections = [(name if expr is None else expr, section)]
        self.elses = None
        if blocks[-1][0] == 'else' and len(blocks) > 1:
            tname, args, section = blocks.pop()
            params = parse_params(args, tag='else', name='')
            if params and name_param(params, 'else') != name:
                raise ParseError('name in else does not match if', 'in')
            self.elses = section
        for tname, args, section in blocks[1:]:
            if tname == 'else':
                raise ParseError('more than one else tag for a single if tag', 'in')
            params = parse_params(args, tag='elif', name='', expr='')
            n, e = name_param(params, 'elif', 1)
            self.sections.append((n if e is None else e, section))

    def render(self, md):
        cache = {}
        md.push(DictNS(cache))
        try:
            for cond, section in self.sections:
                if self.test(_condition(cond, md, cache)):
                    return render_blocks(section, md)
            if self.elses is not None:
                return render_blocks(self.elses, md)
            return ''
        finally:
            md.pop()

    @staticmethod
    def test(v):
        return bool(v)


class Unless(If):
    name = 'unless'
    blockContinuations = ('else',)

    @staticmethod
    def test(v):
        return not v


class Else(Unless):
    # As DT_If.Else: the old stand-alone <dtml-else name> block.
    name = 'else'
    blockContinuations = ()


class Comment:
    name = 'comment'
    blockContinuations = ()

    def __init__(self, blocks):
        pass

    def render(self, md):
        return ''


class SequenceVars:
    """As DT_InSV.sequence_variables, the part DTML lists use."""

    def __init__(self, seq, prefix=''):
        self.seq = seq
        self.index = 0
        self.item = None
        self.prefix = prefix

    def lookup(self, key):
        p = self.prefix
        if p and key.startswith(p + '_'):
            key = 'sequence-' + key[len(p) + 1:].replace('_', '-')
        i, n = self.index, len(self.seq)
        values = {
            'sequence-item': lambda: self.item,
            'sequence-key': lambda: self.item[0] if isinstance(self.item, tuple) else self.item,
            'sequence-index': lambda: i,
            'sequence-number': lambda: i + 1,
            'sequence-start': lambda: i == 0,
            'sequence-end': lambda: i == n - 1,
            'sequence-length': lambda: n,
            'sequence-even': lambda: i % 2 == 0,
            'sequence-odd': lambda: i % 2 == 1,
            'sequence-letter': lambda: chr(ord('a') + i % 26),
            'sequence-Letter': lambda: chr(ord('A') + i % 26),
        }
        if key in values:
            return values[key]()
        raise KeyError(key)


class In:
    name = 'in'
    blockContinuations = ('else',)

    def __init__(self, blocks):
        tname, args, section = blocks[0]
        self.args = parse_params(
            args, tag='in', name='', start='1', end='-1', size='10', orphan='0', overlap='1',
            mapping=1, no_push_item=1, skip_unauthorized=1, previous=1, next=1, expr='',
            sort='', reverse=1, sort_expr='', reverse_expr='', prefix='')
        self.vname, self.expr = name_param(self.args, 'in', 1)
        self.section = section
        self.elses = None
        if len(blocks) > 1:
            if len(blocks) != 2:
                raise ParseError('too many else blocks', 'in')
            tname, args, section = blocks[1]
            params = parse_params(args, tag='else', name='')
            if params and name_param(params, 'else') != self.vname:
                raise ParseError('name in else does not match in', 'in')
            self.elses = section

    def render(self, md):
        # As DT_In.InClass.renderwob: the list without batching.
        if self.expr is None:
            sequence = md[self.vname]
        else:
            sequence = self.expr.eval(md)
        if not sequence:
            return render_blocks(self.elses, md) if self.elses is not None else ''
        if isinstance(sequence, str):
            raise ServerFault('Strings are not allowed as input to the in tag.')
        sequence = list(sequence)
        if self.args.get('sort'):
            keys = [k.strip() for k in self.args['sort'].split(',') if k.strip()]

            def sort_key(item):
                out = []
                for k in keys:
                    v = item.zattr(k) if isinstance(item, objects.ZObj) else getattr(item, k, None)
                    out.append(v() if callable(v) and not isinstance(v, objects.ZObj) else v)
                return out
            sequence.sort(key=sort_key)
        if 'reverse' in self.args:
            sequence.reverse()
        vars = SequenceVars(sequence, self.args.get('prefix', ''))
        md.push(vars)
        out = []
        try:
            for index, item in enumerate(sequence):
                vars.index = index
                vars.item = item
                client = item[1] if isinstance(item, tuple) and len(item) == 2 else item
                pushed = False
                if 'no_push_item' not in self.args:
                    md.push(DictNS(client) if 'mapping' in self.args else ObjNS(client))
                    pushed = True
                try:
                    out.append(render_blocks(self.section, md))
                finally:
                    if pushed:
                        md.pop()
        finally:
            md.pop()
        return ''.join(out)


class With:
    name = 'with'
    blockContinuations = ()

    def __init__(self, blocks):
        tname, args, self.section = blocks[0]
        self.args = parse_params(args, tag='with', name='', expr='', mapping=1, only=1)
        self.vname, self.expr = name_param(self.args, 'with', 1)

    def render(self, md):
        v = md[self.vname] if self.expr is None else self.expr.eval(md)
        md.push(DictNS(v) if 'mapping' in self.args else ObjNS(v))
        try:
            return render_blocks(self.section, md)
        finally:
            md.pop()


class Let:
    name = 'let'
    blockContinuations = ()
    _ASSIGN = re.compile(r'\s*([^\s="]+)\s*=\s*("[^"]*"|[^\s"]+)')

    def __init__(self, blocks):
        tname, args, self.section = blocks[0]
        self.assignments = []
        rest = args
        while rest.strip():
            mo = self._ASSIGN.match(rest)
            if mo is None:
                raise ParseError('invalid parameter: "%s"' % rest, 'let')
            name, value = mo.group(1), mo.group(2)
            if value.startswith('"'):
                self.assignments.append((name, Expr(value[1:-1], 'let')))
            else:
                self.assignments.append((name, value))
            rest = rest[mo.end(0):]

    def render(self, md):
        d = {}
        md.push(DictNS(d))
        try:
            for name, value in self.assignments:
                d[name] = md[value] if isinstance(value, str) else value.eval(md)
            return render_blocks(self.section, md)
        finally:
            md.pop()


class Try:
    name = 'try'
    blockContinuations = ('except', 'else', 'finally')

    def __init__(self, blocks):
        self.body = blocks[0][2]
        self.handlers = [(args.split(), section) for tname, args, section in blocks[1:]
                         if tname == 'except']
        self.elses = [s for t, a, s in blocks[1:] if t == 'else']
        self.final = [s for t, a, s in blocks[1:] if t == 'finally']

    def render(self, md):
        try:
            try:
                out = render_blocks(self.body, md)
            except (Unauthorized, DTReturn):
                raise
            except Exception as e:
                name = 'ServerFault' if isinstance(e, ServerFault) else type(e).__name__
                for names, section in self.handlers:
                    if not names or name in names or 'Exception' in names:
                        md.push(DictNS({'error_type': name, 'error_value': str(e), 'error_tb': ''}))
                        try:
                            return render_blocks(section, md)
                        finally:
                            md.pop()
                raise
            if self.elses:
                out += render_blocks(self.elses[0], md)
            return out
        finally:
            if self.final:
                render_blocks(self.final[0], md)


class Raise:
    name = 'raise'
    blockContinuations = ()

    def __init__(self, blocks):
        tname, args, self.section = blocks[0]

    def render(self, md):
        raise ServerFault(render_blocks(self.section, md))


COMMANDS = {
    'var': Var, 'call': Call, 'return': ReturnTag, 'if': If, 'unless': Unless,
    'else': Else, 'in': In, 'with': With, 'let': Let, 'comment': Comment,
    'try': Try, 'raise': Raise,
}
