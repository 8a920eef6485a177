# Sourced by the build scripts: compiles through ccache when it is installed, with paths taken relative to the
# checkout, so that another clone of the same sources (CI's) is served from the same cache.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
