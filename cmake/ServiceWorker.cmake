# Writes the site's service worker from its template (cmake -P, at build time):
# the version is a hash over the site's files, so that every build that changes
# one of them is a new version. SITE: the site folder; FILES: its files, "|"-separated;
# TEMPLATE, OUTPUT: the worker's template and the file to write.
string(REPLACE "|" ";" files "${FILES}")
set(digests "")
set(TRIOVANG_CACHED_FILES "'./'")
foreach(name ${files})
    file(SHA256 "${SITE}/${name}" digest)
    string(APPEND digests "${name} ${digest}\n")
    string(APPEND TRIOVANG_CACHED_FILES ", './${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TRIOVANG_SITE_VERSION)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
