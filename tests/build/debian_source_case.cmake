# One call of orrery_debian_source, for source_packages_test.sh:
#   cmake -DMODULE=cmake/debian_source.cmake -DPACKAGE=NAME -DDIR=FOLDER -DTABLE=FILE -P debian_source_case.cmake
# Says "used TARBALL at VERSION" once the function has handed them back.
include(${MODULE})
orrery_debian_source(${PACKAGE} ${DIR} TARBALL tarball VERSION version TABLE ${TABLE})
message("used ${tarball} at ${version}")
