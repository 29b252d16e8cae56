# Quick start: `make run` opens the bundled example project, `make test` runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE := examples/fennick
# CI builds with warnings as errors (.ci/run sets CI).
CMAKE_FLAGS ?= $(if $(CI),-DORMIX_WERROR=ON)

.PHONY: all deps configure build run test sanitize expected package install clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./scripts/run-example.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of
# its own (leak detection on); not part of `make test`, see docs/developing.md.
SANITIZE_DIR ?= build-sanitize
sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja -DORMIX_SANITIZE=ON -DORMIX_BENCH=OFF; fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Rewrites the batch modes' expected outputs (tests/app/expected) after an intended change.
expected: build
	cd $(BUILD_DIR) && ORMIX_UPDATE_EXPECTED=1 ctest -R '^ExpectedOutput\.'

# A Debian package of everything `install` puts in place: $(BUILD_DIR)/ormix_<version>_<arch>.deb
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# PREFIX=/usr/local by default; data goes to $(PREFIX)/share/ormix
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
