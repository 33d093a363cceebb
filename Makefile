# The README's commands. Each installs what is missing first, so a fresh machine needs nothing
# else.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build test demo bench fuzz sanitize clean install

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@$(BUILD)/quillmark --drive C=$(BUILD)/demo --printer $(CURDIR)/$(BUILD)/printer-output.txt

clean:
	rm -rf $(BUILD)
