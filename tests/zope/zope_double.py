#!/usr/bin/env python3
"""A Zope 5.13 stand-in for Quillet's tests.

A small threaded HTTP server on 127.0.0.1 that answers the requests Quillet
sends the way a stock Zope 5.13 instance behind waitress answers them:
XML-RPC posts, the probe GET, the management redirects, Basic
authentication and the error pages.  Each answer notes which part of Zope it
copies ("As OFS/CopySupport.py: ...").

    zope_double.py --port 0 [--user admin --password secret]
                   [--viewer viewer --viewer-password viewer]
                   [--old-zope] [--no-xmlrpc]
                   [--tls-cert FILE --tls-key FILE]

With a certificate and key it serves HTTPS (Python's ssl), as a Zope does
behind its TLS front.

--user is the Manager; --viewer a user with the Authenticated role only,
viewer/viewer unless given (--viewer '' for none), as on the stock test
instance of /work/shared/zope/real-zope.

It prints "PORT <n>" on stdout once it listens and runs until its stdin
reaches end of file or it gets SIGTERM.  Tests steer it through a control
interface under /__double__/ that needs no credentials and is not logged:

    GET  /__double__/tree       the tree below the root, as JSON
    POST /__double__/load       replace the whole tree below the root
    GET  /__double__/requests   every request since the last reset-log
    POST /__double__/reset-log
    POST /__double__/config     {"old_zope", "xmlrpc", "refuse_next_edit",
                                 "tls_cert", "tls_key"}
    POST /__double__/craft      {"path", "raw_b64", "hang"}
    POST /__double__/lock       {"path", "user", "owner"}: a WebDAV lock held
                                by someone else; answers {"token"}

Only the Python standard library is used.  The double itself is the package
double/ next to this file.
"""

import os
import sys

# The package sits next to this file; no byte code is written into the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from double.server import main  # noqa: E402

if __name__ == '__main__':
    main()
