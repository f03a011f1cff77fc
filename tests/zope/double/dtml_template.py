"""A small DocumentTemplate: the tags and the parsing rules of
DocumentTemplate/DT_String.py and DT_HTML.py, enough for the probe and
ordinary DTML Methods.

Here the tags are found and a source is cooked into blocks; the tags
themselves are in dtml_tags, expressions and namespaces in dtml_eval.
"""

import re

from .dtml_tags import COMMANDS
from .errors import ParseError


_TAG_START = re.compile(r'[<&]').search
_NAME_MATCH = re.compile(r'[\000- ]*[a-zA-Z]+[\000- ]*').match
_END_MATCH = re.compile(r'[\000- ]*(/|end)', re.I).match
_ENT_NAME = re.compile(r'[-a-zA-Z0-9_.]+').match
_EOL = re.compile(r'[ \t]*\n').match


class _Tag:
    __slots__ = ('start', 'text', 'end', 'name', 'args')

    def __init__(self, start, text, end, name, args):
        self.start, self.text, self.end, self.name, self.args = start, text, end, name, args


def find_tag(text, start):
    # As DT_HTML.dtml_re_class.search: <dtml-x ...>, </dtml-x>, <!--#x ...-->
    # and the entity forms &dtml-x; and &dtml.mod-x;.
    while True:
        mo = _TAG_START(text, start)
        if mo is None:
            return None
        s = mo.start(0)
        if text[s:s + 5] == '<!--#':
            n = s + 5
            e = text.find('-->', n)
            if e < 0:
                return None
            en = 3
            mo = _END_MATCH(text, n)
            if mo is not None:
                ln = mo.end(0) - mo.start(0)
                end = text[n:n + ln].strip()
                n = n + ln
            else:
                end = ''
        elif text[s:s + 6] == '<dtml-' or text[s:s + 7] == '</dtml-':
            end = '/' if text[s + 1] == '/' else ''
            e = n = s + (7 if end else 6)
            while True:
                e = text.find('>', e + 1)
                if e < 0:
                    return None
                if len(text[n:e].split('"')) % 2:   # an even number of quotes inside
                    break
            en = 1
        else:
            if text[s:s + 5] == '&dtml' and text[s + 5:s + 6] in ('.', '-'):
                n = s + 6
                e = text.find(';', n)
                if e >= 0:
                    args = text[n:e]
                    mo = _ENT_NAME(args)
                    if mo is not None and mo.end(0) - mo.start(0) == len(args):
                        if text[s + 5] == '-':
                            return _Tag(s, text[s:e + 1], '', 'var', args + ' html_quote')
                        nn = args.find('-')
                        if 0 <= nn < len(args) - 1:
                            a = args[nn + 1:] + ' ' + args[:nn].replace('.', ' ')
                            return _Tag(s, text[s:e + 1], '', 'var', a)
            start = s + 1
            continue
        break
    mo = _NAME_MATCH(text, n)
    if mo is None:
        return None
    a = mo.end(0)
    return _Tag(s, text[s:e + en], end, text[n:a].strip(), text[a:e].strip())


def skip_eol(text, start):
    # As DT_String.skip_eol: "if block open is followed by newline, then skip
    # past newline" -- blanks and tabs, then one LF (a CR is not skipped).
    mo = _EOL(text, start)
    if mo is not None:
        start = mo.end(0)
    return start


class Template:
    """One cooked DTML source (DT_String.String.parse and friends)."""

    def __init__(self, source, name):
        self.name = name
        self.blocks = self.parse(source)

    def parse_error(self, mess, tag, text, start):
        raise ParseError('%s, for tag %s, on line %s of %s' % (
            mess, tag, len(text[:start].split('\n')), self.name))

    def parse_tag(self, tag, command=None, sargs=''):
        args = tag.args.strip()
        name = tag.name
        if tag.end:
            if not command or name != command.name:
                raise ParseError('unexpected end tag', tag.text)
            return args, None, None
        if command and name in command.blockContinuations:
            if name == 'else' and args:
                # As DT_String: the old <dtml-else name> start tag.
                ln = len(args)
                if not (args == sargs or args == sargs[:ln] and sargs[ln:ln + 1] in ' \t\n'):
                    return args, COMMANDS[name], None
            return args, None, name
        try:
            return args, COMMANDS[name], None
        except KeyError:
            raise ParseError('Unexpected tag', tag.text)

    def parse(self, text, start=0, result=None):
        if result is None:
            result = []
        tag = find_tag(text, start)
        while tag:
            l_ = tag.start
            try:
                args, command, coname = self.parse_tag(tag)
            except ParseError as m:
                self.parse_error(m.args[0], m.args[1], text, l_)
            s = text[start:l_]
            if s:
                result.append(s)
            start = l_ + len(tag.text)
            if hasattr(command, 'blockContinuations'):
                start = self.parse_block(text, start, result, tag.text, l_, args, command)
            else:
                try:
                    result.append(command(args))
                except ParseError as m:
                    self.parse_error(m.args[0], tag.text, text, l_)
            tag = find_tag(text, start)
        rest = text[start:]
        if rest:
            result.append(rest)
        return result

    def parse_block(self, text, start, result, stag, sloc, sargs, scommand):
        start = skip_eol(text, start)
        blocks = []
        tname = scommand.name
        sstart = start
        sa = sargs
        while True:
            tag = find_tag(text, start)
            if tag is None:
                self.parse_error('No closing tag', stag, text, sloc)
            l_ = tag.start
            try:
                args, command, coname = self.parse_tag(tag, scommand, sa)
            except ParseError as m:
                self.parse_error(m.args[0], m.args[1], text, l_)
            if command:
                start = l_ + len(tag.text)
                if hasattr(command, 'blockContinuations'):
                    start = self.parse_close(text, start, tag.text, l_, command, args)
            else:
                section = self.parse(text[:l_], sstart)
                blocks.append((tname, sargs, section))
                start = skip_eol(text, l_ + len(tag.text))
                if coname:
                    tname = coname
                    sargs = args
                    sstart = start
                else:
                    try:
                        result.append(scommand(blocks))
                    except ParseError as m:
                        self.parse_error(m.args[0], stag, text, l_)
                    return start

    def parse_close(self, text, start, stag, sloc, scommand, sa):
        while True:
            tag = find_tag(text, start)
            if tag is None:
                self.parse_error('No closing tag', stag, text, sloc)
            l_ = tag.start
            try:
                args, command, coname = self.parse_tag(tag, scommand, sa)
            except ParseError as m:
                self.parse_error(m.args[0], m.args[1], text, l_)
            start = l_ + len(tag.text)
            if command:
                if hasattr(command, 'blockContinuations'):
                    start = self.parse_close(text, start, tag.text, l_, command, args)
            elif not coname:
                return start
