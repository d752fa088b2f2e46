#!/usr/bin/env python3
"""Validates scene files against docs/scene.schema.json: the files and directories given, and the
built-in scenes as write_builtin_scenes writes them. Exits 77 (skipped) without python3-jsonschema.

    validate_scenes.py SCHEMA WRITE_BUILTIN_SCENES PATH...
"""
import json
import pathlib
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed: skipped")
    sys.exit(77)


def scene_files(paths):
    for path in map(pathlib.Path, paths):
        yield from sorted(path.glob("*.json")) if path.is_dir() else [path]


def main(schema_path, writer, paths):
    schema = json.loads(pathlib.Path(schema_path).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = 0
    with tempfile.TemporaryDirectory() as builtins:
        subprocess.run([writer, builtins], check=True)
        files = list(scene_files(paths + [builtins]))
        for file in files:
            for error in validator.iter_errors(json.loads(file.read_text())):
                failures += 1
                where = "/".join(map(str, error.absolute_path))
                print(f"{file.name}: {where}: {error.message}")
    print(f"{len(files)} scene files, {failures} problems")
    return 1 if failures or not files else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
