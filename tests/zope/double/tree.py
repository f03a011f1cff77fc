"""The object tree."""

import base64
import time
from urllib.parse import quote

from .constants import DTML_TYPES, FOLDER_TYPES
from .kinds import PS_TYPE, PT_TYPE, ps_read, pt_read

# The attributes that are an object's persistent state: setting one is a
# change, which the commit stamps with the time (_p_mtime, what WebDAV's
# getlastmodified and HEAD's Last-Modified report).  The property sheet is
# stamped where it is changed (properties.py), as the defaults it is first
# filled with are no change.
STATE = frozenset(('id', 'title', 'source', 'size', 'data', 'content_type', 'params', 'binds',
                   'lockmap', 'etag'))

# The part of that state a historical revision brings back (the source,
# title and type; the WebDAV lock and ETag stay the object's own here).
REVISED = ('title', 'source', 'size', 'data', 'content_type', 'params', 'binds')


# The request being published, as the transaction that commits its changes:
# every object it changes gets one entry in its history (ZODB's
# db.history(oid), which OFS/History.py manage_change_history reads).
TRANSACTION = {'serial': 0, 'note': '', 'user': ''}


def new_etag():
    # As OFS/EtagSupport.py http__refreshEtag.
    return 'ts%s' % str(time.time())[2:]


class Node:
    def __init__(self, id, meta_type, title='', source=None, size=None,
                 data=None, content_type=None, folderish=None, params=None, binds=None):
        object.__setattr__(self, 'history', [])   # newest last: (serial, time, user, note)
        # The state each transaction left, by its serial: what ZODB's
        # oldstate gives OFS/History.py for HistoricalRevisions/<key> and
        # manage_historyCopy.
        object.__setattr__(self, 'revisions', {})
        self.mtime = time.time()
        self.id = id
        self.meta_type = meta_type
        self.title = title
        self.source = source
        self.size = size
        self.data = data               # a File's bytes
        self.content_type = content_type
        self.params = params           # a Script's parameters
        self.binds = binds             # a Script's bindings, None for the default ones
        self.lock = None               # a WebDAV lock (dav.Lock); see the property
        # As OFS/Lockable.py wl_lockmapping: the first lock makes the
        # object's lock mapping, a change of the object; later locks change
        # only that mapping, a persistent object of its own.
        self.lockmap = False
        self.folderish = meta_type in FOLDER_TYPES if folderish is None else folderish
        self.children = []     # server order: creation order, as ObjectManager._objects
        self.index = {}
        self.parent = None
        # The property sheet beside the title (properties.py); None: the
        # defaults of the object's kind.
        self.properties = None
        # As OFS/EtagSupport.py: a File gets its ETag when its data is set
        # (File.update_data, from the constructor on); the other kinds on
        # their first WebDAV request (dav.dav_init).
        self.etag = new_etag() if meta_type in ('File', 'Image') else None

    def __setattr__(self, name, value):
        object.__setattr__(self, name, value)
        if name in STATE:
            self.touch()

    @property
    def lock(self):
        # As OFS/Lockable.py wl_lockmapping(killinvalids=1), which every
        # look at an object's locks goes through (wl_isLocked, the lock
        # discovery, wl_getLock): a lock whose time ran out is dropped.
        held = self.__dict__.get('_lock')
        if held is not None and not held.valid():
            self.__dict__['_lock'] = held = None
        return held

    @lock.setter
    def lock(self, value):
        self.__dict__['_lock'] = value

    def touch(self):
        """As a commit of a change: the object's modification time is now,
        and the request's transaction is the newest in its history (once,
        however many of its attributes the request sets)."""
        now = time.time()
        object.__setattr__(self, 'mtime', now)
        serial = TRANSACTION['serial']
        if self.history and self.history[-1][0] == serial:
            self.history[-1] = (serial, now, TRANSACTION['user'], TRANSACTION['note'])
        else:
            self.history.append((serial, now, TRANSACTION['user'], TRANSACTION['note']))
        self.revisions[serial] = {name: getattr(self, name, None) for name in REVISED}

    @property
    def is_dtml(self):
        return self.meta_type in DTML_TYPES and not self.folderish

    @property
    def is_pt(self):
        return self.meta_type == PT_TYPE and not self.folderish

    @property
    def is_ps(self):
        return self.meta_type == PS_TYPE and not self.folderish

    @property
    def is_file(self):
        return self.meta_type in ('File', 'Image') and not self.folderish

    def has_size(self):
        # Folders have no get_size: DTML finds the one of the rendering
        # document by acquisition (275 for the probe on a real Zope).
        if self.folderish:
            return False
        return self.is_dtml or self.size is not None or self.source is not None or \
            self.data is not None

    def get_size(self):
        # As OFS/DTMLMethod.py get_size: len(self.raw), characters of a str.
        if self.is_dtml:
            return len(self.source or '')
        # As ZopePageTemplate.get_size and PythonScript.get_size:
        # len(self.read()), characters, diagnostics and header included
        # (seen on a real Zope 5.13: 10 for "<p>\xe9 \u20ac</p>").
        if self.is_pt and self.source is not None:
            return len(pt_read(self))
        if self.is_ps and self.source is not None:
            return len(ps_read(self))
        # As OFS/Image.py File.get_size: the bytes.
        if self.data is not None:
            return len(self.data)
        return int(self.size)

    def add(self, child):
        # As ObjectManager._setObject: the folder's own state changes too.
        child.parent = self
        self.children.append(child)
        self.index[child.id] = child
        self.touch()

    def remove(self, id):
        child = self.index.pop(id)
        self.children.remove(child)
        child.parent = None
        self.touch()
        return child

    def physical_path(self):
        parts = []
        n = self
        while n is not None:
            parts.append(n.id)
            n = n.parent
        return list(reversed(parts))     # the root's id is '', as in Zope

    def path_text(self):
        return '/'.join(self.physical_path()) or '/'

    def url_path(self):
        """The path as the object's URL has it, quoted (what WebDAV's
        urlbase(absolute_url()) gives)."""
        return ''.join('/' + quote(p) for p in self.physical_path()[1:]) or '/'

    def clone(self):
        c = Node(self.id, self.meta_type, self.title, self.source, self.size,
                 self.data, self.content_type, self.folderish, self.params,
                 dict(self.binds) if self.binds is not None else None)
        for ch in self.children:
            c.add(ch.clone())
        if self.properties is not None:
            c.properties = [dict(p) for p in self.properties]
        return c

    def to_json(self):
        d = {'id': self.id, 'meta_type': self.meta_type, 'title': self.title}
        if self.folderish:
            d['children'] = [c.to_json() for c in self.children]
        elif self.is_dtml:
            d['source'] = self.source or ''
        else:
            if self.source is not None:
                d['source'] = self.source
            if self.params is not None:
                d['params'] = self.params
            if self.binds is not None:
                d['binds'] = dict(self.binds)
            if self.size is not None or self.data is not None:
                d['size'] = self.get_size()
            if self.data is not None:
                try:
                    d['data'] = self.data.decode('utf-8')
                except UnicodeDecodeError:
                    d['data_b64'] = base64.b64encode(self.data).decode('ascii')
            if self.content_type is not None:
                d['content_type'] = self.content_type
        if self.lock is not None:
            d['locked_by'] = self.lock.user
        if self.properties is not None:
            d['properties'] = [dict(p) for p in self.properties if p['id'] != 'title']
        return d


def node_from_json(d):
    if not isinstance(d, dict) or not isinstance(d.get('id'), str) or not d['id']:
        raise ValueError('every object needs a non-empty "id"')
    has_children = 'children' in d
    meta = d.get('meta_type') or ('Folder' if has_children else
                                  'DTML Method' if 'source' in d else 'File')
    folderish = True if has_children else None
    size = d.get('size')
    data = d.get('data')
    if isinstance(data, str):
        data = data.encode('utf-8')
    if d.get('data_b64') is not None:
        data = base64.b64decode(d['data_b64'])
    if size is None and data is not None:
        size = len(data)
    n = Node(d['id'], meta, d.get('title', '') or '', d.get('source'), size,
             data, d.get('content_type'), folderish, d.get('params'), d.get('binds'))
    if n.is_ps and n.source is not None and n.params is None:
        n.params = ''
    if n.is_dtml and n.source is None:
        n.source = ''
    if 'properties' in d:
        # {"id": "color", "type": "string", "value": "red"}, after the
        # kind's own (the title and the like): as manage_addProperty adds
        # them, without a mode key unless one is given.
        from .properties import defaults
        n.properties = defaults(n)
        for p in d['properties']:
            if not isinstance(p, dict) or not p.get('id') or not p.get('type'):
                raise ValueError('every property needs an "id" and a "type"')
            entry = {'id': p['id'], 'type': p['type'], 'value': p.get('value', '')}
            if 'mode' in p:
                entry['mode'] = p['mode']
            if 'select_variable' in p:
                # A selection's: the property that holds its choices.
                entry['select_variable'] = p['select_variable']
            n.properties.append(entry)
    for c in d.get('children', []) or []:
        child = node_from_json(c)
        if child.id in n.index:
            raise ValueError('id "%s" twice in one folder' % child.id)
        n.add(child)
    return n


def new_root():
    return Node('', 'Folder', 'Zope', folderish=True)
