#!/usr/bin/env python3
"""The real server's front builds the same folder over plain HTTP as over XML-RPC.

tests/zope/real_front.py builds a test's tree over XML-RPC where the server
takes it and over form posts, PUT and WebDAV where it has XML-RPC off.  Here
both ways build one tree, each in a folder of its own, on the run's real
Zope (XML-RPC on, so that both can run there: QUILLET_REAL_FRONT_BUILD=http
makes the second front build over HTTP), and every object is compared as
the server gives it out:

  - the tree the front reads (ids, kinds, titles, sources, parameters,
    content types, sizes, typed properties), both read the same way;
  - the bytes of manage_DAVget and the Content-Type of HEAD;
  - propertyItems and propertyMap (their Python repr), dates included.

The tree holds every kind a test loads, sources with CR LF, entities, UTF-8
and no final newline, a Page Template of another content type, a Script
with parameters, text and binary Files, and a property of every type the
tests use.  Exit status 1 on any difference, 77 (skipped) without a real
server.  The address is the one line of $QUILLET_REAL_ZOPE_DIR/address.
"""

import base64
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import real_front  # noqa: E402

SOURCE = 'a &amp; <b>\r\nGr\u00fc\u00dfe "q" \'a\' \r\n\tno final newline'
TREE = {'children': [
    {'id': 'f', 'meta_type': 'Folder', 'title': 'Folder \u00e9 & <t>', 'properties': [
        {'id': 's', 'type': 'string', 'value': 'x <&> \u00e9 "q" \'a\''},
        {'id': 'n', 'type': 'int', 'value': 42},
        {'id': 'fl', 'type': 'float', 'value': 2.5},
        {'id': 'b', 'type': 'boolean', 'value': True},
        {'id': 'bf', 'type': 'boolean', 'value': False},
        {'id': 'dt', 'type': 'date', 'value': '2024-05-06T10:20:30+00:00'},
        {'id': 'dn', 'type': 'date', 'value': '2024-05-09T00:00:00'},
        {'id': 'l', 'type': 'lines', 'value': ['a', 'b', ' c ', '']},
        {'id': 'e', 'type': 'lines', 'value': []},
        {'id': 't', 'type': 'text', 'value': 'one\n\n two \r\n'},
        {'id': 'k', 'type': 'tokens', 'value': ['x', 'y']},
        {'id': 'odd', 'type': 'bogus', 'value': 'v & w'},
    ], 'children': [
        {'id': 'dm', 'meta_type': 'DTML Method', 'title': 'DM & <t> \u00e9', 'source': SOURCE},
        {'id': 'empty', 'meta_type': 'DTML Method', 'title': '', 'source': ''},
        {'id': 'dd', 'meta_type': 'DTML Document', 'title': 'DD', 'source': SOURCE,
         'properties': [{'id': 'color', 'type': 'string', 'value': 'red'}]},
        {'id': 'pt', 'meta_type': 'Page Template', 'title': 'PT \u00e9', 'source': '  <p>x &amp; \u00e9</p>\r\n\n'},
        {'id': 'ptx', 'meta_type': 'Page Template', 'title': '', 'content_type': 'text/xml',
         'source': '<?xml version="1.0"?>\n<a>x</a>\n'},
        {'id': 'ps', 'meta_type': 'Script (Python)', 'title': 'PS \u00e9', 'params': 'a, b=2',
         'source': 'return a + b  # \u00e9\r\n'},
        {'id': 'sub', 'meta_type': 'Folder', 'children': [
            {'id': 'css', 'meta_type': 'File', 'title': 'CSS', 'content_type': 'text/css',
             'data': 'p { color: red }\r\n' * 5000},
            {'id': 'f.txt', 'meta_type': 'File', 'title': '', 'content_type': 'application/octet-stream',
             'data': 'text'},
            {'id': 'bin', 'meta_type': 'File', 'title': 'bytes',
             'data_b64': base64.b64encode(bytes(range(256))).decode('ascii')},
            {'id': 'nothing', 'meta_type': 'File'},
            {'id': 'img', 'meta_type': 'Image', 'title': 'I', 'content_type': 'image/gif',
             'data_b64': base64.b64encode(b'GIF89a\x01\x00\x01\x00\x00\x00\x00;').decode('ascii')},
        ]},
        {'id': 'acl_users', 'meta_type': 'User Folder'},
    ]},
]}


def paths(node, here=''):
    for child in node.get('children', []):
        path = here + '/' + child['id']
        yield path, child['meta_type']
        yield from paths(child, path)


def compare(a, b, where=''):
    """(where, a's value, b's value) for each place the two differ."""
    if isinstance(a, dict) and isinstance(b, dict) and a.keys() == b.keys():
        for k in a:
            yield from compare(a[k], b[k], where + '/' + str(k))
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            yield from compare(x, y, '%s[%d]' % (where, i))
    elif a != b:
        yield where, a, b


def seen(front, path, meta_type):
    """What the server gives out of one object."""
    out = {}
    where = '/' + front.folder_path(path)
    status, headers, body = front.request('GET', where + '/manage_DAVget', {})
    out['manage_DAVget'] = (status, body)
    status, headers, _ = front.request('HEAD', where, {})
    out['HEAD'] = (status, headers.get('Content-Type'))
    if meta_type in ('Folder', 'DTML Document', 'File', 'Image'):
        for method in ('propertyItems', 'propertyMap'):
            status, _, body = front.request('GET', where + '/' + method, {})
            out[method] = (status, body)
    return out


def main():
    dir = os.environ.get('QUILLET_REAL_ZOPE_DIR', '')
    address = os.environ.get('QUILLET_REAL_ZOPE', '')
    if not address and dir and os.path.exists(os.path.join(dir, 'address')):
        address = open(os.path.join(dir, 'address')).read().strip()
    if not address:
        print('no real Zope in this run: skipped')
        return 77
    fronts = []
    try:
        for how in ('xmlrpc', 'http'):
            front = real_front.Front(address, 'admin', 'admin')
            front.folder += '_' + how
            front.tree_script = front.folder + '_tree'
            front.colleague = front.folder + '_colleague'
            if how == 'http':
                os.environ['QUILLET_REAL_FRONT_BUILD'] = 'http'
            front.start()
            fronts.append(front)
            if how == 'xmlrpc' and not front.xmlrpc:
                print('the real Zope of this run has XML-RPC off: nothing to compare with; skipped')
                return 77
            front.load(TREE)
        over_xmlrpc, over_http = fronts
        if over_http.xmlrpc:
            print('the second front built over XML-RPC, not over HTTP')
            return 1
        differences = []
        # Both trees read the same way (the HTTP reading keeps a CR that
        # XML-RPC's folds).
        over_xmlrpc.xmlrpc = False
        trees = [f.tree()['children'] for f in fronts]
        if trees[0] != trees[1]:
            differences += ['the trees differ: %s\n  over XML-RPC: %r\n  over HTTP:    %r' % d
                            for d in compare(trees[0], trees[1])]
        for path, meta_type in paths(TREE):
            a, b = seen(over_xmlrpc, path, meta_type), seen(over_http, path, meta_type)
            for what in a:
                if a[what] != b[what]:
                    differences.append('%s %s: over XML-RPC %r, over HTTP %r' % (path, what, a[what][:2],
                                                                                 b[what][:2]))
        for d in differences:
            print(d)
        if not differences:
            print('the same %d objects over XML-RPC and over HTTP' % len(list(paths(TREE))))
        return 1 if differences else 0
    finally:
        for front in fronts:
            front.stop()


if __name__ == '__main__':
    sys.exit(main())
