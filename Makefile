# The commands of the README, in front of CMake.
#   make run      builds the program alone and starts the dialogue
#   make test     builds everything (GoogleTest needed) and runs every test
#   make build    builds everything
#   make install  installs the program, stripped, its man page, its CMake
#                 package config and LICENSE
#   make package  builds everything and packs what make install installs:
#                 a .deb and a .tar.gz (a .zip in a Windows build) in BUILD,
#                 and the static release (cmake/static-release.cmake)
# CMAKE_FLAGS given on the command line are applied to the build folder,
# new or existing.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all configure build program run test install package clean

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

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

install: program
	cmake --install $(BUILD) --strip $(if $(PREFIX),--prefix $(PREFIX))

package: build
	cmake --build $(BUILD) --target package
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --build $(BUILD) --target static-release

clean:
	rm -rf $(BUILD)
