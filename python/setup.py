"""Builds the kairo package for pip (settings in pyproject.toml).

The package is the pure ctypes module; the library stays where the build or
the installation put it. The built copy gets its own kairo/_install.py saying
where that is:
- from the source tree's python/: the source tree, whose build/release and
  build/debug the module searches as it does in place, and the version of the
  top CMakeLists.txt;
- from an installed prefix's share/kairo/python: the absolute path of the
  prefix's library (so install again, or set KAIRO_LIBRARY, after moving the
  prefix) and the version the installation recorded.
"""

import atexit
import importlib.util
import os
import re
import shutil
import tempfile
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = Path(__file__).resolve().parent
INSTALLED = HERE / "kairo" / "_install.py"


def installed_settings():
    """The values of the _install.py `cmake --install` wrote, or None."""
    if not INSTALLED.is_file():
        return None
    return dict(re.findall(r'^(\w+) = "(.*)"$', INSTALLED.read_text(), re.MULTILINE))


def settings():
    installed = installed_settings()
    if installed is not None:
        library = os.path.normpath(HERE / "kairo" / installed["LIBRARY"])
        if not os.path.isfile(library):
            raise SystemExit(f"kairo: no engine library at {library}, where this "
                             "installation put it")
        return {"LIBRARY": library, "VERSION": installed["VERSION"], "SOURCE_TREE": ""}
    root = HERE.parent
    try:
        text = (root / "CMakeLists.txt").read_text()
    except OSError:
        raise SystemExit(f"kairo: {HERE} is neither the source tree's python/ "
                         "nor an installation's share/kairo/python")
    found = re.search(r"project\(Kairo\s+VERSION\s+([0-9.]+)", text)
    if not found:
        raise SystemExit(f"kairo: no project version in {root / 'CMakeLists.txt'}")
    return {"LIBRARY": "", "VERSION": found.group(1), "SOURCE_TREE": str(root)}


SETTINGS = settings()

# setuptools before 70 makes wheels with the wheel package; without it pip
# only says "invalid command 'bdist_wheel'".
if importlib.util.find_spec("wheel") is None:
    raise SystemExit("kairo: building the package needs the wheel package beside setuptools "
                     "(Debian: python3-wheel; in a venv made with --system-site-packages "
                     "pip sees Debian's)")


class BuildPy(build_py):
    """Writes the built copy's _install.py (an editable install uses the
    module in place, which finds its library by itself)."""

    def run(self):
        super().run()
        if getattr(self, "editable_mode", False):
            return
        target = Path(self.build_lib) / "kairo" / "_install.py"
        target.write_text("# Written by pip's build of this package.\n" + "".join(
            f"{key} = {value!r}\n" for key, value in SETTINGS.items()))


# The build's scratch folders go to a temporary folder, so a read-only
# installation (/usr/local/share/kairo/python) can be installed from.
scratch = tempfile.mkdtemp(prefix="kairo-pybuild-")
atexit.register(shutil.rmtree, scratch, True)
setup(version=SETTINGS["VERSION"], packages=["kairo"], package_data={"kairo": ["py.typed"]},
      include_package_data=False, cmdclass={"build_py": BuildPy},
      options={"build": {"build_base": os.path.join(scratch, "build")},
               "egg_info": {"egg_base": scratch}})
