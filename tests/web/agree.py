#!/usr/bin/env python3
"""The WebAssembly core against the native one: the same few thousand
random cases, typed into the fake window and calculated by both builds of
agree.cpp (the native program, and the emscripten one under node), must give
the same text, line for line. Node runs without its fetch, which emscripten
3.1.6's loader would take for a browser's.

usage: agree.py NATIVE_PROGRAM WASM_SCRIPT [CASES]"""

import random
import subprocess
import sys

METHODS = ["binary outcome", "continuous outcome", "cluster sample (binary)",
           "cluster sample (continuous)"]
TYPED_METHODS = ["Binary", "cluster binary", "continuous", "x"]
POWERS = ["80%", "90%", "95%"]
SIGNIFICANCES = ["5%", "1%"]
LANGUAGES = [1033, 2057, 1031, 1036, 0]


def number(rng: random.Random) -> str:
    """A text as someone might type it into a field, or not quite."""
    kind = rng.random()
    if kind < 0.04:
        return ""
    if kind < 0.08:
        return rng.choice(["abc", "1,000.5", "0x10", "inf", "nan", "1e", " ", "--1", "½", "1 2"])
    if kind < 0.5:
        value = rng.uniform(0, 1)  # a proportion, an ICC
    elif kind < 0.8:
        value = rng.uniform(0, 50)  # a difference, a deviation, a cluster size
    else:
        value = 10 ** rng.uniform(-12, 12) * rng.choice([1, -1])
    digits = rng.randint(1, 17)
    text = f"{value:.{digits}g}" if rng.random() < 0.7 else repr(value)
    if rng.random() < 0.3:
        text = text.replace(".", ",")
    if rng.random() < 0.1:
        text = " " + text + "\t"
    if rng.random() < 0.05:
        text = "+" + text
    return text


def case(rng: random.Random) -> str:
    method = rng.choice(METHODS) if rng.random() < 0.95 else rng.choice(TYPED_METHODS)
    power = rng.choice(POWERS) if rng.random() < 0.95 else "85%"
    significance = rng.choice(SIGNIFICANCES) if rng.random() < 0.95 else "2%"
    fields = [number(rng) for _ in range(5)]
    if rng.random() < 0.5:
        fields[3] = str(rng.randint(1, 60))  # a whole cluster size
    return "\x1f".join([str(rng.choice(LANGUAGES)), method, power, significance] + fields)


def main() -> int:
    native, wasm = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 4000
    rng = random.Random(20261221)
    cases = "\n".join(case(rng) for _ in range(count)) + "\n"
    outputs = []
    for command in ([native], ["node", "--no-experimental-fetch", wasm]):
        run = subprocess.run(command, input=cases.encode(), capture_output=True, check=False)
        if run.returncode != 0:
            print(f"{' '.join(command)} failed: {run.stderr.decode(errors='replace')}")
            return 1
        outputs.append(run.stdout.decode().splitlines())
    if len(outputs[0]) != count or len(outputs[1]) != count:
        print(f"answers: {len(outputs[0])} native, {len(outputs[1])} WebAssembly, of {count}")
        return 1
    inputs = cases.splitlines()
    differ = [i for i in range(count) if outputs[0][i] != outputs[1][i]]
    for i in differ[:10]:
        print(f"case {inputs[i]!r}:\n  native {outputs[0][i]!r}\n  wasm   {outputs[1][i]!r}")
    results = sum(1 for line in outputs[0] if line.split("\t")[0])
    print(f"agreement: {count - len(differ)} of {count} cases the same "
          f"({results} with a result, {count - results} refused or empty)")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
