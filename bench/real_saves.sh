#!/bin/sh
# Makes the folders /saves and /kinds and the objects of quillet_bench's saves and
# fetch and store rows on a real
# Zope at 127.0.0.1:PORT (admin, admin), over form posts (XML-RPC on or off).
# Usage: sh bench/real_saves.sh PORT
set -e
B=http://127.0.0.1:$1
U="-s -o /dev/null -u admin:admin"
curl $U -X POST "$B/manage_addProduct/OFSP/manage_addFolder" --data-urlencode id=saves
for s in "" _plain _before; do
  curl $U -X POST "$B/saves/manage_addProduct/OFSP/manage_addDTMLMethod" --data-urlencode id=qb_dtml$s \
    --data-urlencode title=T --data-urlencode file=x
  curl $U -X POST "$B/saves/manage_addProduct/PageTemplates/manage_addPageTemplate" --data-urlencode id=qb_pt$s \
    --data-urlencode "text=<p>x</p>"
  curl $U -X POST "$B/saves/manage_addProduct/OFSP/manage_addFile" --data-urlencode id=qb_file.css$s \
    --data-urlencode file= --data-urlencode title=
done
# The folder /kinds of the fetch and store rows, one object of each kind
# with its twin.
curl $U -X POST "$B/manage_addProduct/OFSP/manage_addFolder" --data-urlencode id=kinds
for s in "" _plain; do
  curl $U -X POST "$B/kinds/manage_addProduct/OFSP/manage_addDTMLMethod" --data-urlencode id=qk_dtml$s \
    --data-urlencode title=T --data-urlencode file=x
  curl $U -X POST "$B/kinds/manage_addProduct/PageTemplates/manage_addPageTemplate" --data-urlencode id=qk_pt$s \
    --data-urlencode "text=<p>x</p>"
  curl $U -X POST "$B/kinds/manage_addProduct/PythonScripts/manage_addPythonScript" --data-urlencode id=qk_py$s
  curl $U -X POST "$B/kinds/manage_addProduct/OFSP/manage_addFile" --data-urlencode id=qk_file.css$s \
    --data-urlencode file= --data-urlencode title=
done
# The folder /find1000 of the find row: 1,000 DTML Methods of 40 lines,
# one in ten with "needle" on one of them.
curl $U -X POST "$B/manage_addProduct/OFSP/manage_addFolder" --data-urlencode id=find1000
i=0
while [ $i -lt 1000 ]; do
  text=$(awk -v n=$i 'BEGIN { for (l = 1; l <= 40; l++) printf "<p>Line %d of page %d: <dtml-var title> %s</p>\n", l, n, (n % 10 == 0 && l == 20) ? "a needle" : "hay" }')
  curl $U -X POST "$B/find1000/manage_addProduct/OFSP/manage_addDTMLMethod" --data-urlencode id=page$i \
    --data-urlencode title=Page --data-urlencode "file=$text"
  i=$((i + 1))
done
