#!/usr/bin/env bash
# Builds the libraries that the web build links and that are not header-only (Bullet, Dear ImGui,
# FreeType, SQLite, zlib, SDL2, and Google Benchmark for the benchmark under node) as WebAssembly
# static libraries, from Debian's source packages. The sources come through a private apt configuration (its own sources list, lists and cache
# folders; the machine's apt configuration is left alone). The result lands in a cache folder
# outside the clone, keyed by the source versions and this script, so a second build reuses it.
# Prints the prefix folder (include/ and lib/) on its last line.
set -Eeuo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
jobs="${WALLFALL_JOBS:-$(nproc)}"
cache="${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/wallfall"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# Source package, the Debian package whose installed version it must match (its headers are the
# native build's, so both builds use the same library version).
sources=(
  "bullet libbullet-dev"
  "imgui libimgui-dev"
  "freetype libfreetype-dev"
  "sqlite3 libsqlite3-dev"
  "zlib zlib1g-dev"
  "libsdl2 libsdl2-dev"
  "benchmark libbenchmark-dev"
)
# Header-only libraries, whose versions are part of the cache key too.
headers=(nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev libasio-dev libcli11-dev)

wanted=()
wanted_headers=()
for entry in "${sources[@]}"; do
  read -r src bin <<<"$entry"
  version="$(dpkg-query -W -f='${source:Version}' "$bin" 2>/dev/null || true)"
  if [ -z "$version" ]; then
    echo "web-deps: $bin is not installed (run tools/setup.sh)" >&2
    exit 1
  fi
  wanted+=("$src=$version")
done

for bin in "${headers[@]}"; do
  wanted_headers+=("$bin=$(dpkg-query -W -f='${Version}' "$bin")")
done
emcc_version="$(emcc --version | head -n1)"
key="$( (printf '%s\n' "${wanted[@]}" "${wanted_headers[@]}" "$emcc_version"; cat "$0" "$root/engine/web/compat/WebShaderSource.h") |
  sha256sum | cut -c1-16)"
prefix="$cache/web-deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# One build at a time; a build that finished while this one waited is taken as it is.
mkdir -p "$cache"
exec 9>"$cache/web-deps.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# Builds of other versions are stale.
rm -rf "$cache"/web-deps-????????????????

work="$cache/web-deps-work"
trap 'echo "web-deps: failed; the logs are in $work/" >&2' ERR
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src" "$prefix/include" "$prefix/lib"
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
cat >"$work/apt/sources.list" <<LIST
deb-src http://deb.debian.org/debian $codename main
deb-src http://deb.debian.org/debian $codename-updates main
deb-src http://deb.debian.org/debian-security $codename-security main
LIST
apt_opts=(
  -o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt" -o "Dir::Cache::archives=$work/apt/archives"
  -o "Debug::NoLocking=1"
)
# As root apt downloads as its own user, who cannot write to this cache.
if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
echo "web-deps: fetching ${wanted[*]}" >&2
apt-get "${apt_opts[@]}" update -qq >&2
(
  cd "$work/src"
  for w in "${wanted[@]}"; do
    if ! apt-get "${apt_opts[@]}" source -qq "$w" >&2; then
      echo "web-deps: $w is gone from the archive; taking its current version" >&2
      apt-get "${apt_opts[@]}" source -qq "${w%%=*}" >&2
    fi
  done
)

src="$work/src"
cflags="-O2 -DNDEBUG"
emcmake_build() { # name source-folder cmake-options...
  local name="$1" dir="$2"; shift 2
  echo "web-deps: building $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
}
compile_archive() { # name output-archive flags... -- sources...
  local name="$1" archive="$2"; shift 2
  local flags=() objs=() pids=() f
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  echo "web-deps: building $name" >&2
  mkdir -p "$work/build-$name"
  for f in "$@"; do
    objs+=("$work/build-$name/$(basename "${f%.*}").o")
    if [ "${f##*.}" = c ]; then cc=emcc; else cc=em++; fi
    "$cc" $cflags "${flags[@]}" -c "$f" -o "${objs[-1]}" &
    pids+=($!)
    if [ "${#pids[@]}" -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
  for f in "${pids[@]}"; do wait "$f"; done
  emar rcs "$prefix/lib/$archive" "${objs[@]}"
}

zlib="$(echo "$src"/zlib-*/)"
compile_archive zlib libz.a -- "$zlib"/{adler32,compress,crc32,deflate,inflate,infback,inftrees,inffast,trees,uncompr,zutil}.c
cp "$zlib"/zlib.h "$zlib"/zconf.h "$prefix/include/"

emcmake_build bullet "$(echo "$src"/bullet-*/)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_BULLET_ROBOTICS_GUI_EXTRA=OFF -DBUILD_BULLET_ROBOTICS_EXTRA=OFF -DBUILD_CLSOCKET=OFF \
  -DBUILD_ENET=OFF -DBUILD_GIMPACTUTILS_EXTRA=OFF -DBUILD_HACD_EXTRA=OFF -DBUILD_OBJ2SDF_EXTRA=OFF \
  -DBUILD_SERIALIZE_EXTRA=OFF -DBUILD_CONVEX_DECOMPOSITION_EXTRA=OFF -DBUILD_INVERSE_DYNAMIC_EXTRA=OFF

emcmake_build freetype "$(echo "$src"/freetype-*/)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

emcmake_build sdl2 "$(echo "$src"/libsdl2-*/)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF

benchmark="$(echo "$src"/benchmark-*/)"
benchmark_version="$(basename "$benchmark")"
# Its version comes from git, which a source package is not: given as Debian's build gives it.
emcmake_build benchmark "$benchmark" -DGIT_VERSION="${benchmark_version#benchmark-}" -DBENCHMARK_ENABLE_TESTING=OFF \
  -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON \
  -DBENCHMARK_INSTALL_DOCS=OFF -DHAVE_STD_REGEX=ON -DHAVE_STEADY_CLOCK=ON -DHAVE_THREAD_SAFETY_ATTRIBUTES=OFF \
  -DCMAKE_CXX_FLAGS=-fwasm-exceptions

echo "web-deps: building sqlite3" >&2
(
  cd "$(echo "$src"/sqlite3-*/)"
  [ -f sqlite3.c ] || { ./configure >"$work/sqlite3.log" 2>&1 && make sqlite3.c >>"$work/sqlite3.log" 2>&1; }
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c sqlite3.c -o "$work/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
)

# Header-only libraries come from the system's include folders; they are copied beside the
# built ones so that the web build never reads the native include folder.
for h in nlohmann spdlog fmt stb asio asio.hpp CLI; do
  cp -r "/usr/include/$h" "$prefix/include/"
done

imgui="$(echo "$src"/imgui-*/)"
mkdir -p "$prefix/include/imgui"
cp "$imgui"/*.h "$imgui"/backends/imgui_impl_sdl.h "$imgui"/backends/imgui_impl_opengl3.h \
  "$imgui"/backends/imgui_impl_opengl3_loader.h "$imgui"/misc/cpp/imgui_stdlib.h \
  "$imgui"/misc/freetype/imgui_freetype.h "$prefix/include/imgui/"
mkdir -p "$prefix/include/imgui/backends"
cp "$imgui"/backends/imgui_impl_sdl.h "$imgui"/backends/imgui_impl_opengl3.h \
  "$imgui"/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
compile_archive imgui libimgui.a -I"$imgui" -I"$prefix/include/freetype2" -I"$prefix/include/SDL2" \
  -DIMGUI_IMPL_OPENGL_ES3 -DIMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION \
  '-DIMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>' -DIMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION \
  '-DIMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>' -I"$prefix/include" \
  -include "$root/engine/web/compat/WebShaderSource.h" -- \
  "$imgui"/imgui.cpp "$imgui"/imgui_draw.cpp "$imgui"/imgui_tables.cpp "$imgui"/imgui_widgets.cpp \
  "$imgui"/imgui_demo.cpp "$imgui"/misc/cpp/imgui_stdlib.cpp "$imgui"/misc/freetype/imgui_freetype.cpp \
  "$imgui"/backends/imgui_impl_sdl.cpp "$imgui"/backends/imgui_impl_opengl3.cpp

printf '%s\n' "${wanted[@]}" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
