# Compiler settings shared by every target of both builds.
add_library(vxmr_options INTERFACE)
target_include_directories(vxmr_options INTERFACE ${PROJECT_SOURCE_DIR})

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(vxmr_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
endif()

if(VXMR_WINDOWS)
  # Unicode Win32 (W functions) everywhere; the exe stands alone (static runtime).
  target_compile_definitions(vxmr_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  target_link_options(vxmr_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

if(VXMR_SANITIZE)
  # -O1: the searches below 100 % judge every position on its own, and
  # unoptimised their tests ran twenty times slower than in release; the
  # sanitizers see the same faults at -O1 (asserts stay on: still a Debug
  # build).
  target_compile_options(vxmr_options INTERFACE -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vxmr_options INTERFACE -fsanitize=address,undefined)
endif()
if(VXMR_FUZZ)
  # Every library the fuzz targets link carries the fuzzer's coverage and
  # the sanitizers' checks, not only the targets' own files: the fuzzer is
  # led by what the readers under test do, and a fault inside them is
  # caught where it happens (undefined behaviour too, as a crash).
  target_compile_options(vxmr_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(vxmr_options INTERFACE -fsanitize=address,undefined)
endif()
if(VXMR_TSAN)
  target_compile_options(vxmr_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vxmr_options INTERFACE -fsanitize=thread)
endif()

# Helper: portable library from the sources of one folder. On Windows the
# _win.cpp files join it, natively the _posix.cpp ones (the same interface
# over the host's facilities, so that portable code is tested natively).
function(vxmr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;WIN_SOURCES;POSIX_SOURCES;DEPS;WIN_LIBS" ${ARGN})
  set(srcs ${ARG_SOURCES})
  if(VXMR_WINDOWS)
    list(APPEND srcs ${ARG_WIN_SOURCES})
  else()
    list(APPEND srcs ${ARG_POSIX_SOURCES})
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC vxmr_options ${ARG_DEPS})
  if(VXMR_WINDOWS AND ARG_WIN_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_WIN_LIBS})
  endif()
endfunction()
