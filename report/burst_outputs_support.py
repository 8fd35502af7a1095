"""What the tests of the written files share: burst values like the analyzer's, and one run of
the program that writes the report, the CSV file and the plot of a set of values."""

import math
import os
import random
import shutil
import subprocess


def value_for_dbm(power_dbm):
    """The rms value whose power 10 x log10(10 x v x v) is power_dbm."""
    return math.sqrt(10.0 ** (power_dbm / 10.0) / 10.0)


def simulated_train(count, seed=1, nominal_dbm=-12.0, spread_db=0.5):
    """Values like a train of bursts at the nominal level, each within +-spread of it in
    whole hundredths of a dB."""
    draw = random.Random(seed)
    low = round((nominal_dbm - spread_db) * 100)
    high = round((nominal_dbm + spread_db) * 100)
    return [value_for_dbm(draw.randint(low, high) / 100.0) for _ in range(count)]


def value_line(value):
    """The value as a line that strtod reads back exactly."""
    if math.isnan(value):
        return "nan"
    if math.isinf(value):
        return "-inf" if value < 0 else "inf"
    return value.hex()


def write_outputs(program, folder, values):
    """Runs the program on the values in a fresh folder; returns the folder."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    values_file = os.path.join(folder, "values.txt")
    with open(values_file, "w", encoding="ascii") as f:
        f.write("".join(value_line(v) + "\n" for v in values))
    subprocess.run([program, values_file, folder], check=True, timeout=60)
    return folder
