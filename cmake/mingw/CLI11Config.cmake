# CLI11 for the cross build: the headers of Debian's libcli11-dev alone.
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
colvane_host_headers(CLI11::CLI11 COLVANE_CLI11_HEADERS /usr/include/CLI CLI.hpp libcli11-dev)
set(CLI11_FOUND TRUE)
