# The two messages of part_particles_create go to the debug console (standard output), the
# missing type's first, and the missing system's after it, each once.
import sys

printed = open(sys.argv[1] + "/stdout.txt", encoding="utf-8", errors="replace").read()
messages = ["part_particles_create :: particle type does not exist!",
            "part_particles_create :: particle system does not exist!"]
places = [printed.find(m) for m in messages]
if min(places) < 0 or places != sorted(places) or any(printed.count(m) != 1 for m in messages):
    print("debug console messages missing or out of order:", places)
    sys.exit(1)
