"""Skeletons and animation clips. Joints rest unrotated, so a figure's bind pose is the mesh
as built and each inverse bind matrix is a translation. Clips are authored as a few key
poses (Euler degrees about the joint's x, y, z, applied z, then x, then y) and sampled into
linear quaternion keys, eased between the authored keys."""

import math

SAMPLE_RATE = 20.0


def quat_euler(rx, ry, rz):
    def axis_angle(axis, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))

    return qmul(qmul(axis_angle((0, 1, 0), ry), axis_angle((1, 0, 0), rx)), axis_angle((0, 0, 1), rz))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


class Skeleton:
    """Joints by key; a joint's node name defaults to its key, and may repeat under other
    parents (every finger of the hand has its "Mid" and its "Tip")."""

    def __init__(self):
        self.keys, self.names, self.parents, self.world = [], [], [], []

    def joint(self, key, parent, world, name=None):
        """Adds a joint at a world rest position; parent is a joint key or None."""
        if key in self.keys:
            raise ValueError("joint %s twice" % key)
        self.keys.append(key)
        self.names.append(name or key)
        self.parents.append(None if parent is None else self.keys.index(parent))
        self.world.append(tuple(world))
        return len(self.keys) - 1

    def __getitem__(self, key):
        return self.keys.index(key)

    def local(self, i):
        p = self.parents[i]
        if p is None:
            return self.world[i]
        return tuple(a - b for a, b in zip(self.world[i], self.world[p]))

    def children(self, i):
        return [c for c, p in enumerate(self.parents) if p == i]


def ease(t):
    return t * t * (3 - 2 * t)


def sample(keys, length, to_value):
    """keys: [(time, pose)] in time order; returns (times, values) at SAMPLE_RATE, eased
    between keys, holding the first and last pose outside them."""
    steps = max(1, int(round(length * SAMPLE_RATE)))
    times, values = [], []
    for s in range(steps + 1):
        t = length * s / steps
        if t <= keys[0][0]:
            pose = keys[0][1]
        elif t >= keys[-1][0]:
            pose = keys[-1][1]
        else:
            for (t0, p0), (t1, p1) in zip(keys, keys[1:]):
                if t0 <= t <= t1:
                    k = 0.0 if t1 == t0 else ease((t - t0) / (t1 - t0))
                    pose = tuple(a + (b - a) * k for a, b in zip(p0, p1))
                    break
        times.append(t)
        values.append(to_value(pose))
    return times, values


class Clip:
    def __init__(self, name, length):
        self.name, self.length = name, length
        self.rotations, self.translations = {}, {}

    def rotate(self, joint, *keys):
        self.rotations[joint] = list(keys)
        return self

    def move(self, joint, *keys):
        self.translations[joint] = list(keys)
        return self


def cycle(period, *poses):
    """Keys spread evenly over a loop, ending where they began."""
    n = len(poses)
    return [(period * i / n, p) for i, p in enumerate(poses)] + [(period, poses[0])]
