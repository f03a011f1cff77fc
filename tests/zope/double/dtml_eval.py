"""DTML expressions, and the namespace stack they are evaluated over."""

import ast

from . import objects
from .errors import ParseError, ServerFault, Unauthorized


class Expr:
    """A DTML Python expression, evaluated over the namespace stack."""

    def __init__(self, text, tag=''):
        self.text = text
        src = text.strip().replace('\r\n', '\n').replace('\n', ' ')
        try:
            self.tree = ast.parse(src, mode='eval').body
        except SyntaxError as e:
            raise ParseError('<strong>Expression (Python) Syntax error</strong>:'
                             '\n<pre>\n%s\n</pre>\n' % e, tag)

    def eval(self, md):
        return _Eval(md).visit(self.tree)


SAFE_BUILTINS = {
    'len': len, 'str': str, 'int': int, 'float': float, 'range': range, 'min': min,
    'max': max, 'abs': abs, 'round': round, 'list': list, 'tuple': tuple,
    'None': None, 'True': True, 'False': False, 'same_type': lambda a, b: type(a) is type(b),
}


class _MDWrapper:
    """The "_" of DTML expressions."""

    def __init__(self, md):
        self._md = md

    def __getitem__(self, key):
        return self._md[key]

    def getitem(self, key, call=0):
        return self._md.getitem(key, call)

    def has_key(self, key):
        return self._md.has_key(key)

    def __getattr__(self, name):
        if name in SAFE_BUILTINS:
            return SAFE_BUILTINS[name]
        raise AttributeError(name)


_ALLOWED_STR_METHODS = {'lower', 'upper', 'strip', 'lstrip', 'rstrip', 'startswith', 'endswith',
                        'replace', 'split', 'join', 'find', 'count', 'capitalize', 'title'}


class _Eval(ast.NodeVisitor):
    def __init__(self, md):
        self.md = md

    def generic_visit(self, node):
        raise ServerFault('unsupported expression: %s' % type(node).__name__)

    def visit_Constant(self, node):
        return node.value

    def visit_Name(self, node):
        if node.id == '_':
            return _MDWrapper(self.md)
        try:
            return self.md.getitem(node.id, 0)
        except KeyError:
            if node.id in SAFE_BUILTINS:
                return SAFE_BUILTINS[node.id]
            raise

    def visit_Attribute(self, node):
        obj = self.visit(node.value)
        name = node.attr
        if name.startswith('_'):
            raise Unauthorized()
        if isinstance(obj, objects.ZObj):
            try:
                return obj.zattr(name)
            except AttributeError:
                raise ServerFault(name)
        if isinstance(obj, (_MDWrapper, objects.RequestNS, objects.Response)):
            return getattr(obj, name)
        if isinstance(obj, str) and name in _ALLOWED_STR_METHODS:
            return getattr(obj, name)
        if isinstance(obj, dict) and name in ('get', 'keys', 'values', 'items'):
            return getattr(obj, name)
        raise ServerFault('attribute %s' % name)

    def visit_Subscript(self, node):
        obj = self.visit(node.value)
        key = self.visit(node.slice)
        return obj[key]

    def visit_Slice(self, node):
        return slice(*(self.visit(p) if p is not None else None
                       for p in (node.lower, node.upper, node.step)))

    def visit_Call(self, node):
        func = self.visit(node.func)
        args = [self.visit(a) for a in node.args]
        kw = {k.arg: self.visit(k.value) for k in node.keywords}
        if isinstance(func, objects.ZObj):
            if func.node.is_dtml:
                return func.render_sub(self.md)
            raise ServerFault('object is not callable')
        return func(*args, **kw)

    def visit_BoolOp(self, node):
        if isinstance(node.op, ast.And):
            v = True
            for n in node.values:
                v = self.visit(n)
                if not v:
                    return v
            return v
        v = False
        for n in node.values:
            v = self.visit(n)
            if v:
                return v
        return v

    def visit_UnaryOp(self, node):
        v = self.visit(node.operand)
        if isinstance(node.op, ast.Not):
            return not v
        if isinstance(node.op, ast.USub):
            return -v
        if isinstance(node.op, ast.UAdd):
            return +v
        raise ServerFault('unsupported operator')

    def visit_BinOp(self, node):
        a, b = self.visit(node.left), self.visit(node.right)
        ops = {ast.Add: lambda: a + b, ast.Sub: lambda: a - b, ast.Mult: lambda: a * b,
               ast.Div: lambda: a / b, ast.FloorDiv: lambda: a // b, ast.Mod: lambda: a % b}
        for t, f in ops.items():
            if isinstance(node.op, t):
                return f()
        raise ServerFault('unsupported operator')

    def visit_Compare(self, node):
        left = self.visit(node.left)
        for op, comp in zip(node.ops, node.comparators):
            right = self.visit(comp)
            ok = {ast.Eq: lambda: left == right, ast.NotEq: lambda: left != right,
                  ast.Lt: lambda: left < right, ast.LtE: lambda: left <= right,
                  ast.Gt: lambda: left > right, ast.GtE: lambda: left >= right,
                  ast.In: lambda: left in right, ast.NotIn: lambda: left not in right,
                  ast.Is: lambda: left is right, ast.IsNot: lambda: left is not right}
            for t, f in ok.items():
                if isinstance(op, t):
                    if not f():
                        return False
                    break
            else:
                raise ServerFault('unsupported comparison')
            left = right
        return True

    def visit_IfExp(self, node):
        return self.visit(node.body) if self.visit(node.test) else self.visit(node.orelse)

    def visit_List(self, node):
        return [self.visit(e) for e in node.elts]

    def visit_Tuple(self, node):
        return tuple(self.visit(e) for e in node.elts)


class DictNS:
    def __init__(self, d):
        self.d = d

    def lookup(self, key):
        return self.d[key]


class ObjNS:
    """As DT_Util.InstanceDict: names looked up on an object with aq_acquire."""

    def __init__(self, obj):
        self.obj = obj

    def lookup(self, key):
        if key[:1] == '_':
            raise KeyError(key)
        if isinstance(self.obj, objects.ZObj):
            try:
                return self.obj.zattr(key)
            except AttributeError:
                raise KeyError(key)
        try:
            return getattr(self.obj, key)
        except AttributeError:
            raise KeyError(key)


class TemplateDict:
    """The DTML namespace stack; the last pushed is searched first."""

    def __init__(self):
        self.stack = []

    def push(self, ns):
        self.stack.append(ns)

    def pop(self):
        self.stack.pop()

    def lookup(self, name):
        for ns in reversed(self.stack):
            try:
                return ns.lookup(name)
            except KeyError:
                continue
        raise KeyError(name)

    def getitem(self, name, call=1):
        v = self.lookup(name)
        if call:
            if isinstance(v, objects.ZObj):
                if v.node.is_dtml:
                    return v.render_sub(self)
                return v
            if callable(v):
                return v()
        return v

    def __getitem__(self, name):
        return self.getitem(name, 1)

    def has_key(self, name):
        try:
            self.lookup(name)
        except KeyError:
            return False
        return True
