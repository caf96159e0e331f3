# After the page links: its service worker, versioned by a hash of the page's files, beside the manifest and
# its icons.
set(signature "")
foreach(f index.html index.js index.wasm index.data)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND signature "${h}")
endforeach()
string(SHA256 version "${signature}")
string(SUBSTRING "${version}" 0 16 VERSION)
configure_file(${WEB}/sw.js.in ${OUT}/sw.js @ONLY)
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${OUT})
file(COPY ${WEB}/icons/icon-192.png ${WEB}/icons/icon-512.png DESTINATION ${OUT}/icons)
