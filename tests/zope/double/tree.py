"""The object tree."""

from .constants import DTML_TYPES, FOLDER_TYPES


class Node:
    def __init__(self, id, meta_type, title='', source=None, size=None,
                 data=None, content_type=None, folderish=None):
        self.id = id
        self.meta_type = meta_type
        self.title = title
        self.source = source
        self.size = size
        self.data = data
        self.content_type = content_type
        self.folderish = meta_type in FOLDER_TYPES if folderish is None else folderish
        self.children = []     # server order: creation order, as ObjectManager._objects
        self.index = {}
        self.parent = None
        # The property sheet beside the title (properties.py); None: the
        # defaults of the object's kind.
        self.properties = None

    @property
    def is_dtml(self):
        return self.meta_type in DTML_TYPES and not self.folderish

    def has_size(self):
        # Folders have no get_size: DTML finds the one of the rendering
        # document by acquisition (275 for the probe on a real Zope).
        if self.folderish:
            return False
        return self.is_dtml or self.size is not None

    def get_size(self):
        # As OFS/DTMLMethod.py get_size: len(self.raw), characters of a str.
        if self.is_dtml:
            return len(self.source or '')
        return int(self.size)

    def add(self, child):
        child.parent = self
        self.children.append(child)
        self.index[child.id] = child

    def remove(self, id):
        child = self.index.pop(id)
        self.children.remove(child)
        child.parent = None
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

    def clone(self):
        c = Node(self.id, self.meta_type, self.title, self.source, self.size,
                 self.data, self.content_type, self.folderish)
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
            if self.size is not None:
                d['size'] = self.size
            if self.data is not None:
                d['data'] = self.data
            if self.content_type is not None:
                d['content_type'] = self.content_type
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
    if size is None and data is not None:
        size = len(data.encode('utf-8'))
    n = Node(d['id'], meta, d.get('title', '') or '', d.get('source'), size,
             data, d.get('content_type'), folderish)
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
            n.properties.append(entry)
    for c in d.get('children', []) or []:
        child = node_from_json(c)
        if child.id in n.index:
            raise ValueError('id "%s" twice in one folder' % child.id)
        n.add(child)
    return n


def new_root():
    return Node('', 'Folder', 'Zope', folderish=True)
