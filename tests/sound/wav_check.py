#!/usr/bin/env python3
"""Reads a WAV dump with Python's own wave module and prints what the sound tests check:
the format, the length, and for two stretches of time each side's RMS level and pitch (from
its rising zero crossings)."""
import math
import struct
import sys
import wave


def measure(samples, rate):
    mean = sum(samples) / len(samples)
    first = last = None
    crossings = 0
    for i in range(1, len(samples)):
        a, b = samples[i - 1] - mean, samples[i] - mean
        if a < 0 <= b:
            t = i - 1 + a / (a - b)
            first = t if first is None else first
            last = t
            crossings += 1
    hz = (crossings - 1) * rate / (last - first) if crossings > 1 else 0.0
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    return hz, rms


def main():
    path = sys.argv[1]
    stretches = [float(x) for x in sys.argv[2:6]]
    with wave.open(path, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(frames)
    print("channels", channels)
    print("sample_width", width)
    print("rate", rate)
    print("frames", frames)
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    left, right = values[0::2], values[1::2]
    for name, start, end in (("a", stretches[0], stretches[1]), ("b", stretches[2], stretches[3])):
        lo, hi = int(start * rate), int(end * rate)
        for side, samples in (("left", left), ("right", right)):
            hz, rms = measure(samples[lo:hi], rate)
            print("%s_%s_hz %.3f" % (name, side, hz))
            print("%s_%s_rms %.3f" % (name, side, rms))


if __name__ == "__main__":
    main()
