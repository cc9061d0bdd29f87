#!/usr/bin/python3
"""Draws the instrument picture of the editor's main page: a steel pan seen from above and a
little in front, on a transparent background.

The pan is a height field (rolled rim, sunk bowl, domed note fields with grooves around them,
a faint hammered texture) lit by one soft light from the upper left, plus the front of its
skirt below the rim. Everything is computed at three times the final size and averaged down.
Deterministic: the same numpy and Pillow give the same file.

usage: make-instrument.py [OUT.png]   (default: resources/instrument.png)
Needs Debian's python3-numpy and python3-pil; the build never runs this.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 838, 766
SS = 3                      # supersampling factor

RADIUS = 392.0              # rim radius in final pixels
TILT = 0.9                  # vertical squash of the rim: the pan is seen slightly from the front
SKIRT = 30.0                # visible height of the skirt below the front of the rim
CENTRE = (WIDTH / 2.0, 8.0 + RADIUS * TILT)

RIM_INNER = 0.925           # where the rolled rim starts, as a fraction of the radius
BOWL_DEPTH = 0.055          # depth of the bowl's centre below the rim (radius units)

LIGHT = np.array([-0.48, -0.62, 1.0])
LIGHT /= np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF /= np.linalg.norm(HALF)

STEEL = np.array([0.54, 0.55, 0.58])     # muted, slightly cool grey


def note_fields():
    """(centre radius, angle, radial semi-axis, tangential semi-axis, dome height) per note."""
    # Outer, middle and centre rings; within a ring the notes shrink a little as they rise in
    # pitch, going clockwise from the lowest.
    rings = [
        (0.730, 12, 0.0, 0.170, 0.142, 0.0078, 0.16),
        (0.468, 12, math.pi / 12, 0.102, 0.094, 0.0055, 0.14),
        (0.205, 4, math.pi / 4, 0.080, 0.080, 0.0040, 0.10),
    ]
    notes = []
    for radius, count, offset, radial, tangential, dome, shrink in rings:
        for i in range(count):
            angle = offset + 2.0 * math.pi * i / count - math.pi / 2
            scale = 1.0 - shrink * i / max(count - 1, 1)
            notes.append((radius + (1.0 - scale) * radial * 0.35, angle, radial * scale,
                          tangential * scale, dome * (0.8 + 0.2 * scale)))
    return notes


def smooth_noise(shape, seed, passes, size):
    """Uniform noise blurred by repeated box filters: a soft, hammered-looking texture."""
    rng = np.random.default_rng(seed)
    field = rng.random(shape)
    for _ in range(passes):
        for axis in (0, 1):
            field = sum(np.roll(field, k, axis=axis) for k in range(-size, size + 1)) / (2 * size + 1)
    field -= field.mean()
    return field / (np.abs(field).max() + 1e-12)


def pan_height(u, v, texture):
    """Height of the playing surface (radius units) at plane coordinates u, v (unit disc)."""
    rho = np.hypot(u, v)

    # The bowl sinks smoothly towards the centre.
    t = np.clip(rho / RIM_INNER, 0.0, 1.0)
    height = -BOWL_DEPTH * (1.0 - t * t) ** 1.6

    # The rolled rim: a rounded bead on the outer edge.
    bead = np.clip((rho - RIM_INNER) / (1.0 - RIM_INNER), 0.0, 1.0)
    height += 0.026 * np.sin(math.pi * bead) ** 0.7 * (rho > RIM_INNER)

    for radius, angle, radial, tangential, dome in note_fields():
        cu, cv = radius * math.cos(angle), radius * math.sin(angle)
        du, dv = u - cu, v - cv
        along = du * math.cos(angle) + dv * math.sin(angle)
        across = -du * math.sin(angle) + dv * math.cos(angle)
        d = np.hypot(along / radial, across / tangential)
        inside = np.clip(1.0 - d * d, 0.0, 1.0)
        height += dome * inside ** 1.3
        # The groove the maker sinks around each note.
        height -= 0.0042 * np.exp(-((d - 1.06) / 0.05) ** 2)

    # The seam where the bowl meets the rim.
    height -= 0.0030 * np.exp(-((rho - RIM_INNER + 0.004) / 0.008) ** 2)
    # A little hammering everywhere but on the rim.
    height += 0.00022 * texture * (rho < RIM_INNER)
    return height


def shade(normal_x, normal_y, normal_z, base, specular_power, specular_gain, sheen):
    length = np.sqrt(normal_x ** 2 + normal_y ** 2 + normal_z ** 2)
    nx, ny, nz = normal_x / length, normal_y / length, normal_z / length
    diffuse = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0.0, 1.0)
    spec = np.clip(nx * HALF[0] + ny * HALF[1] + nz * HALF[2], 0.0, 1.0) ** specular_power
    light = 0.30 + 0.62 * diffuse
    rgb = base[None, None, :] * (light * sheen)[..., None] + (specular_gain * spec)[..., None]
    return rgb


def render():
    w, h = WIDTH * SS, HEIGHT * SS
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    xs = (xs + 0.5) / SS
    ys = (ys + 0.5) / SS
    cx, cy = CENTRE

    u = (xs - cx) / RADIUS
    v = (ys - cy) / (RADIUS * TILT)
    rho = np.hypot(u, v)
    theta = np.arctan2(v, u)

    rgb = np.zeros((h, w, 3))
    alpha = np.zeros((h, w))

    # Soft contact shadow under the pan.
    sv = (ys - cy - SKIRT * 0.9 - 10.0) / (RADIUS * TILT * 1.02)
    su = (xs - cx) / (RADIUS * 1.02)
    shadow = np.clip(1.0 - np.hypot(su, sv), 0.0, 1.0)
    alpha = 0.34 * np.clip(shadow / 0.06, 0.0, 1.0) ** 1.5

    # The skirt: the front of the barrel below the rim.
    front = np.sqrt(np.clip(1.0 - u * u, 0.0, 1.0))
    rim_y = cy + RADIUS * TILT * front
    skirt_t = (ys - rim_y) / SKIRT
    on_skirt = (np.abs(u) < 1.0) & (skirt_t >= 0.0) & (skirt_t <= 1.0)
    normal_angle = np.arcsin(np.clip(u, -1.0, 1.0))
    skirt_nx = np.sin(normal_angle)
    skirt_ny = np.full_like(u, 0.35)
    skirt_nz = np.cos(normal_angle) * 0.5
    streak = 0.92 + 0.08 * np.cos(normal_angle * 14.0)
    skirt_rgb = shade(skirt_nx, skirt_ny, skirt_nz, STEEL * 0.85, 24.0, 0.22, streak)
    skirt_rgb *= (1.0 - 0.45 * skirt_t)[..., None]
    lip = np.exp(-((skirt_t - 0.96) / 0.035) ** 2)
    skirt_rgb += 0.10 * lip[..., None]
    rgb = np.where(on_skirt[..., None], skirt_rgb, rgb)
    alpha = np.where(on_skirt, 1.0, alpha)

    # The top: rim, bowl and notes.
    on_top = rho <= 1.0
    texture = smooth_noise((h, w), seed=5127, passes=3, size=3 * SS)
    height = pan_height(np.where(on_top, u, 0.0), np.where(on_top, v, 0.0), texture)

    # Slopes per plane unit: one pixel step is 1 / (RADIUS * SS) in u, 1 / (RADIUS * TILT * SS) in v.
    dh_dy, dh_dx = np.gradient(height)
    dh_du = dh_dx * RADIUS * SS
    dh_dv = dh_dy * RADIUS * TILT * SS
    relief = 3.2
    nx, ny, nz = -relief * dh_du, -relief * dh_dv, np.ones_like(dh_du)

    # Brushed-steel sheen: a slow variation around the pan, brighter to the upper left.
    # It fades out towards the centre, where the angle has no meaning.
    around = np.clip(rho / 0.35, 0.0, 1.0) ** 2
    sheen = 0.90 + around * (0.10 * np.cos(theta + 2.3) + 0.035 * np.cos(theta * 6.0 + 0.7))
    # The bowl darkens a touch towards its centre; the rim is a brighter, polished steel.
    sheen *= 0.88 + 0.12 * np.clip(rho, 0.0, 1.0)
    top_rgb = shade(nx, ny, nz, STEEL, 40.0, 0.30, sheen)
    polish = np.clip((rho - RIM_INNER) / (1.0 - RIM_INNER), 0.0, 1.0)
    top_rgb += (0.05 * np.sin(math.pi * polish) * (0.6 + 0.4 * np.cos(theta + 2.3)))[..., None]

    # A broad, soft reflection across the upper left of the bowl.
    glow_u, glow_v = u + 0.34, v + 0.40
    glow = np.exp(-(glow_u ** 2 / 0.10 + glow_v ** 2 / 0.05)) * (rho < RIM_INNER)
    top_rgb += (0.085 * glow)[..., None]

    edge = np.clip((1.0 - rho) * RADIUS * SS, 0.0, 1.0)
    rgb = np.where(on_top[..., None], top_rgb, rgb)
    alpha = np.where(on_top, np.maximum(edge, np.where(on_skirt, 1.0, 0.0)), alpha)

    rgb = np.clip(rgb, 0.0, 1.0)
    return rgb, alpha


def downsample(rgb, alpha):
    premultiplied = rgb * alpha[..., None]
    h, w = alpha.shape
    p = premultiplied.reshape(h // SS, SS, w // SS, SS, 3).mean(axis=(1, 3))
    a = alpha.reshape(h // SS, SS, w // SS, SS).mean(axis=(1, 3))
    colour = np.where(a[..., None] > 1e-6, p / np.maximum(a[..., None], 1e-6), 0.0)
    return colour, a


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "instrument.png")
    rgb, alpha = downsample(*render())
    pixels = np.dstack([rgb, alpha[..., None]])
    pixels = np.round(np.clip(pixels, 0.0, 1.0) * 255.0).astype(np.uint8)
    pixels[pixels[..., 3] == 0] = 0
    Image.fromarray(pixels, "RGBA").save(out, optimize=True)


if __name__ == "__main__":
    main()
