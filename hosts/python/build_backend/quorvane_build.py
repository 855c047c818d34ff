"""The build backend of `pip install .` (PEP 517), on the standard library alone.

It runs the project's CMake for the interpreter that runs it (sys.executable), so the
extension is built for that interpreter, whichever it is: Debian's, pyenv's or a venv's.
pybind11 is found as a CMake package (Debian's pybind11-dev, /usr/lib/cmake/pybind11),
not as a module of that interpreter; it needs the interpreter's own C headers. The wheel
is written with zipfile. Nothing is downloaded, so `pip install --no-build-isolation .`
works offline.

config_settings (pip's --config-settings): build-dir=<dir> keeps the CMake build there,
so that a second install only rebuilds what changed (by default a temporary folder, gone
afterwards). CMAKE_BUILD_PARALLEL_LEVEL in the environment sets the build's jobs.
"""
import base64
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[3]
NAME = "quorvane"


def _version():
    # The one version of the project: its CMake project() line.
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*quorvane\s+VERSION\s+([0-9][0-9.]*)", text)
    if not found:
        raise RuntimeError("no 'project(quorvane VERSION x.y.z' line in CMakeLists.txt")
    return found.group(1)


def _metadata(version):
    return "\n".join([
        "Metadata-Version: 2.1",
        "Name: " + NAME,
        "Version: " + version,
        "Summary: Exact computation in the dioid of series in gamma (events) and delta (time),"
        " for timed event graphs",
        "License: BSD-3-Clause",
        "Requires-Python: >=3.9",
        "Provides-Extra: plot",
        'Requires-Dist: matplotlib; extra == "plot"',
        "Provides-Extra: numpy",
        'Requires-Dist: numpy; extra == "numpy"',
        "",
    ])


def _tag():
    # The running interpreter's own tag: the extension is built for it alone.
    impl = {"cpython": "cp"}.get(sys.implementation.name, sys.implementation.name)
    python = "%s%d%d" % (impl, sys.version_info[0], sys.version_info[1])
    abi = python + sys.abiflags if impl == "cp" else "none"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return "%s-%s-%s" % (python, abi, platform)


def _wheel_file():
    return "Wheel-Version: 1.0\nGenerator: quorvane_build\nRoot-Is-Purelib: false\nTag: %s\n" % _tag()


def _dist_info(version):
    return "%s-%s.dist-info" % (NAME, version)


def _build(build_dir):
    configure = [
        "cmake", "-S", str(ROOT), "-B", str(build_dir),
        "-DPython3_EXECUTABLE=" + sys.executable,
        "-DQUORVANE_PYTHON_REQUIRED=ON",
        "-DQUORVANE_SCILAB=OFF", "-DQUORVANE_BENCH=OFF",
        "-DCMAKE_BUILD_TYPE=Release",
    ]
    subprocess.run(configure, check=True, stdout=sys.stderr)
    build = ["cmake", "--build", str(build_dir), "--target", "quorvane_python", "quorvane_python_sources"]
    if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
        build += ["-j", str(os.cpu_count() or 1)]
    subprocess.run(build, check=True, stdout=sys.stderr)
    package = pathlib.Path(build_dir) / "hosts" / "python" / NAME
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    if not (package / ("_core" + suffix)).is_file():
        raise RuntimeError("the build made no %s in %s" % ("_core" + suffix, package))
    return package


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
    return "%s,sha256=%s,%d" % (arcname, digest, len(data))


def _write_wheel(wheel_directory, package, version):
    info = _dist_info(version)
    name = "%s-%s-%s.whl" % (NAME, version, _tag())
    files = []  # (arcname, bytes)
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    for path in sorted(package.iterdir()):
        # The extension of this interpreter and the package's sources; nothing else the
        # build left there (another interpreter's extension, caches).
        keep = path.name == "_core" + suffix or path.suffix in (".py", ".pyi") or path.name == "py.typed"
        if path.is_file() and keep:
            files.append(("%s/%s" % (NAME, path.name), path.read_bytes()))
    files.append((info + "/METADATA", _metadata(version).encode("utf-8")))
    files.append((info + "/WHEEL", _wheel_file().encode("utf-8")))
    files.append((info + "/LICENSE", (ROOT / "LICENSE").read_bytes()))
    record = [_record_line(arcname, data) for arcname, data in files] + [info + "/RECORD,,"]
    files.append((info + "/RECORD", ("\n".join(record) + "\n").encode("utf-8")))
    with zipfile.ZipFile(os.path.join(wheel_directory, name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for arcname, data in files:
            entry = zipfile.ZipInfo(arcname, date_time=(1980, 1, 1, 0, 0, 0))
            entry.external_attr = (0o755 if arcname.endswith(suffix) else 0o644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    version = _version()
    info = pathlib.Path(metadata_directory) / _dist_info(version)
    info.mkdir(parents=True, exist_ok=True)
    (info / "METADATA").write_text(_metadata(version), encoding="utf-8")
    (info / "WHEEL").write_text(_wheel_file(), encoding="utf-8")
    return info.name


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version = _version()
    kept = (config_settings or {}).get("build-dir")
    if kept:
        return _write_wheel(wheel_directory, _build(pathlib.Path(kept).resolve()), version)
    scratch = tempfile.mkdtemp(prefix="quorvane-build-")
    try:
        return _write_wheel(wheel_directory, _build(scratch), version)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
