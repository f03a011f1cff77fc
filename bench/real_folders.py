# Makes the folders of quillet_bench's listing rows on a real Zope:
# /list1000, /list10000, /list50000 and /list100000, nine in ten objects a
# DTML Method with a title, one in ten a File or a Folder; and the probe in
# the root when it is not there.  Run with the server stopped, by the
# instance's own zconsole (objects are put in place directly: a hundred
# thousand _setObject calls would take an hour):
#   <venv>/bin/zconsole run <instance>/etc/zope.conf bench/real_folders.py PROBEFILE
# PROBEFILE holds the probe's text (lib/ProbeLib.cpp ProbeText).
import sys

import transaction
from OFS.DTMLMethod import DTMLMethod
from OFS.Folder import Folder
from OFS.Image import File

root = app  # noqa: F821 (zconsole's)
if 'QuilletProbe' not in root.objectIds():
    root.manage_addProduct['OFSP'].manage_addDTMLDocument('QuilletProbe', '')
    root.QuilletProbe.manage_edit(open(sys.argv[-1]).read(), '')
for n in (1000, 10000, 50000, 100000):
    name = 'list%d' % n
    if name in root.objectIds():
        continue
    root._setObject(name, Folder(name))
    f = root._getOb(name)
    objs = []
    for i in range(n):
        oid = 'object_%d' % i
        if i % 10 == 9:
            o = Folder(oid)
            o.title = 'Folder %d' % i
        elif i % 10 == 8:
            o = File(oid, 'File %d' % i, b'x' * (i % 500))
        else:
            o = DTMLMethod('<dtml-var standard_html_header>%d' % i, __name__=oid)
            o.title = 'Title of %s' % oid
        o.id = oid
        f._setOb(oid, o)
        objs.append({'id': oid, 'meta_type': o.meta_type})
    f._objects = tuple(objs)
    transaction.commit()
    print(name, len(f.objectIds()))
