# The commands of the README, in front of CMake.
#   make run        builds the program alone and starts the dialogue
#   make test       builds everything and runs every test (GoogleTest
#                   needed: without it, one line says so and it fails)
#   make check      the same, but for the tests that build whole projects
#                   (labelled project in CTest): the quick loop
#   make build      builds everything
#   make install    installs the program, stripped (unless DEB_BUILD_OPTIONS
#                   holds nostrip), its man page, its CMake package config,
#                   its pkg-config file, the shells' completions, README.md
#                   and LICENSE under PREFIX (default /usr/local), within
#                   DESTDIR if given
#   make uninstall  removes what the last make install from BUILD put there,
#                   whatever ran since (with the same DESTDIR)
#   make package    builds everything and packs what make install installs:
#                   a .deb and a .tar.gz (a .zip in a Windows build) in BUILD,
#                   and the static release (cmake/static-release.cmake),
#                   and the page packed (spheregen-<version>-web.zip)
#   make web        the page: BUILD/web/index.html (web/CMakeLists.txt)
# CMAKE_FLAGS given on the command line are applied to the build folder,
# new or existing.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all configure build program run testable test check install uninstall package web clean

all: build

configure:
ifneq ($(strip $(CMAKE_FLAGS)),)
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
else
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)
endif

build: configure
	cmake --build $(BUILD) -j $(JOBS)

program: configure
	cmake --build $(BUILD) -j $(JOBS) --target spheregen

run: program
	@$(BUILD)/mesh/spheregen

# Why the folder has no test suite, as its configure step recorded it (empty
# when it has one). Looked for again first: GoogleTest may have been
# installed since.
TESTS_MISSING = sed -n 's/^SPHEREGEN_TESTS_MISSING:INTERNAL=//p' $(BUILD)/CMakeCache.txt
testable: configure
	@if [ -n "$$($(TESTS_MISSING))" ]; then \
	  cmake -S . -B $(BUILD) >$(BUILD)/configure.log 2>&1 || { cat $(BUILD)/configure.log; exit 1; }; \
	fi; \
	why=$$($(TESTS_MISSING)); \
	if [ -n "$$why" ]; then echo "make $(if $(filter check,$(MAKECMDGOALS)),check,test): $$why" >&2; exit 1; fi

CTEST = ctest --test-dir $(BUILD) --output-on-failure --no-tests=error
test: testable
	cmake --build $(BUILD) -j $(JOBS)
	$(CTEST) -j $(JOBS)

# Most of the quick loop's tests wait on a terminal, a pipe or a slow
# reader rather than compute: three to a core keep the cores busy.
check: testable
	cmake --build $(BUILD) -j $(JOBS)
	$(CTEST) -LE project -j $$(( $(JOBS) * 3 ))

# What make install wrote, as its manifest names the files: a copy of
# make's own, since every install from the folder, make package's staging
# ones too, writes install_manifest.txt again.
INSTALLED = $(BUILD)/make-install-manifest.txt

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target spheregen_installable
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))
	@cp $(BUILD)/install_manifest.txt $(INSTALLED)

# Every file the install wrote (under DESTDIR when the install was given
# one: give the same), then the folders of spheregen's own that are left
# empty.
uninstall:
	@test -f $(INSTALLED) || { echo "make uninstall: nothing was installed from $(BUILD)" >&2; exit 1; }
	@while IFS= read -r file || [ -n "$$file" ]; do \
	  file="$(DESTDIR)$$file"; \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f -- "$$file" && echo "-- Removed: $$file"; fi; \
	done < $(INSTALLED)
	@sed -n 's:/spheregen/[^/]*$$:/spheregen:p' $(INSTALLED) | sort -u | \
	  while IFS= read -r folder; do rmdir -- "$(DESTDIR)$$folder" 2>/dev/null || true; done

package: build
	cmake --build $(BUILD) --target package
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build $(BUILD) --target static-release
	cmake --build $(BUILD) --target web-package

web: configure
	cmake --build $(BUILD) --target web

clean:
	rm -rf $(BUILD)
