# nlohmann-json for the cross build: the headers of Debian's nlohmann-json3-dev alone.
include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
colvane_host_headers(nlohmann_json::nlohmann_json COLVANE_NLOHMANN_HEADERS /usr/include/nlohmann
                     json.hpp nlohmann-json3-dev)
set(nlohmann_json_FOUND TRUE)
