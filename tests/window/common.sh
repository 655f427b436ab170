# Sourced by the window tests. Without Xvfb there is no window to test: fail and say what to
# install (never skip quietly).
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: install the Debian packages xvfb and xauth (./scripts/deps does)" >&2; exit 1; }
done
