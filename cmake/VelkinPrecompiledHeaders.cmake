# Precompiled headers, off unless asked for. Parsing Qt's, QCoro's and the standard library's headers
# again for every compile step is a large share of a clean build (a test source compiles in about
# half the time with them), but GCC writes 130-200 MB per precompiled header: the 23 of a Linux build
# and the 9 of the Windows build take about 5 GB, more free disk than a CI machine may have. Turn
# them on (-DVELKIN_PRECOMPILED_HEADERS=ON) for repeated clean builds on a disk with room to spare.
# The project's libraries precompile the headers of the Qt modules they use. A test program is one or
# two sources, too few to pay for a precompiled header of its own, so the tests of one folder share
# one per library they test: GCC takes a precompiled header only into a compile with the same macros
# (the test folder is one of them), otherwise it warns and parses as usual. ccache caches no compile
# that reads a precompiled header unless told to be sloppy about it; there the cache saves the work.
option(VELKIN_PRECOMPILED_HEADERS "Precompile Qt, QCoro and standard headers (~5 GB of disk)" OFF)

set(VELKIN_PCH_CORE
    <algorithm> <chrono> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
    <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QCoroTask>)
set(VELKIN_PCH_GUI <QColor> <QGuiApplication> <QImage> <QPainter>)
set(VELKIN_PCH_QUICK <QQmlEngine> <QQuickItem> <QQuickWindow>)
set(VELKIN_PCH_NETWORK <QNetworkAccessManager> <QNetworkReply>)
set(VELKIN_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# The header sets beyond the core one that each library's sources (and its tests) can include.
set(VELKIN_PCH_PARTS_velkin_appwrite NETWORK)
set(VELKIN_PCH_PARTS_velkin_services GUI NETWORK)
set(VELKIN_PCH_PARTS_velkin_state GUI NETWORK)
set(VELKIN_PCH_PARTS_velkin_theme GUI QUICK)
set(VELKIN_PCH_PARTS_velkin_ui GUI QUICK NETWORK)
set(VELKIN_PCH_PARTS_velkin_test_support NETWORK)

# The project's libraries (those that use Qt), each with its own precompiled header.
function(velkin_precompile_library_headers)
    foreach(library velkin_core velkin_models velkin_data velkin_presentation velkin_appwrite velkin_services
                    velkin_state velkin_theme velkin_ui velkin_test_support)
        velkin_precompile_headers(${library} ${VELKIN_PCH_PARTS_${library}})
    endforeach()
endfunction()

# velkin_precompile_headers(TARGET [GUI] [QUICK] [NETWORK] [TEST]): the core set and the named ones.
function(velkin_precompile_headers target)
    if(NOT VELKIN_PRECOMPILED_HEADERS OR NOT TARGET ${target})
        return()
    endif()
    set(headers ${VELKIN_PCH_CORE})
    foreach(part IN LISTS ARGN)
        list(APPEND headers ${VELKIN_PCH_${part}})
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The shared precompiled header of the tests of this folder that test `library` (made once).
function(velkin_reuse_test_headers test library)
    if(NOT VELKIN_PRECOMPILED_HEADERS)
        return()
    endif()
    string(MD5 folder "${CMAKE_CURRENT_SOURCE_DIR}")
    string(SUBSTRING "${folder}" 0 8 folder)
    set(carrier velkin_test_pch_${library}_${folder})
    if(NOT TARGET ${carrier})
        add_library(${carrier} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_carrier.cpp)
        set_target_properties(${carrier} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${carrier} PRIVATE ${library} velkin_test_support Qt6::Test velkin_warnings)
        set(parts TEST ${VELKIN_PCH_PARTS_${library}})
        velkin_precompile_headers(${carrier} ${parts})
    endif()
    target_precompile_headers(${test} REUSE_FROM ${carrier})
endfunction()
