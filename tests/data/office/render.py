# The writer's own rendering of each metafile at 420 x 320 and at 2048 x 1536.
import sys; sys.path.insert(0, sys.path[0])
from uno_helpers import *
ctx, desktop = connect(sys.argv[1])
for name in sys.argv[2:]:
    render_emf(ctx, desktop, name + ".emf", name + ".ref.png", 420, 320)
    render_emf(ctx, desktop, name + ".emf", name + ".2048.png", 2048, 1536)
