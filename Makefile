# The two commands a newcomer runs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS      ?= $(shell nproc)
DEMO_DB   ?= $(BUILD_DIR)/demo/norva.db
PACKAGES  := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsqlite3-dev \
             libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth poppler-utils
CMAKE_FLAGS ?=

.PHONY: all deps configure build test test-sanitize run bench format clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The server and data-access suites once more under AddressSanitizer and UBSan (CI runs this).
SANITIZE_DIR ?= build-sanitize
SANITIZE_TESTS := translator_tests norva_functions_test runtime_tests server_tests db_tests db_server_tests
test-sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja -DNORVA_SANITIZE=ON $(CMAKE_FLAGS); \
	fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(SANITIZE_TESTS)
	@for t in $(SANITIZE_TESTS); do \
	  echo "== $$t (sanitizers)"; \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    QT_QPA_PLATFORM=offscreen $(SANITIZE_DIR)/bin/$$t --gtest_brief=1 || exit 1; \
	done

# The ERP host with the plug-in; it creates the demo database on its first start.
# More options through RUN_ARGS, e.g. make run RUN_ARGS="--language 3 --open modeless".
run: build
	$(BUILD_DIR)/bin/norva-host --db $(DEMO_DB) $(RUN_ARGS)

bench: build
	$(BUILD_DIR)/bin/norva-bench

format:
	find server db ui core visits host tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
