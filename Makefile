# make run:  install what is missing, build, start the program on an example invoice
# make test: install what is missing, build with AddressSanitizer and UBSan, run every test
# make install: the Release build into CMAKE_INSTALL_PREFIX (default /usr/local)
# make package: the Debian package build/tarvolinmesko_VERSION_ARCH.deb
JOBS ?= $(shell nproc)
EXAMPLE ?= examples/rechnung-ubl.xml

.PHONY: run test build build-test bootstrap clean install package

bootstrap:
	@sh scripts/bootstrap

build: bootstrap
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF >/dev/null
	@cmake --build build -j$(JOBS)

run: build
	./build/bin/tarvolinmesko $(EXAMPLE)

build-test: bootstrap
	@cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON >/dev/null
	@cmake --build build-test -j$(JOBS)

test: build-test
	cd build-test && LC_ALL=C QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

install: build
	cmake --install build

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-test
