"""The desktop's opener was asked for the web and mail addresses only, each as one argument."""
import pathlib
import sys
import time

opened = pathlib.Path(sys.argv[1]) / "opened.txt"
expected = sorted(["https://example.com/zorvex?a=1&b=2", "mailto:dev@example.com", "http://example.com/a b;ls"])
# The opener runs beside the game; give it a moment to finish.
for _ in range(50):
    lines = sorted(opened.read_text().splitlines()) if opened.exists() else []
    if len(lines) >= len(expected):
        break
    time.sleep(0.1)
opened.unlink(missing_ok=True)
if lines != expected:
    print("opened:", lines, "expected:", expected)
    sys.exit(1)
