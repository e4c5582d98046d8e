// Reading a provider that holds a value must not allocate: screens read on every update.
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/state_provider.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {
// This counts every call of the operator new below in the whole program, gtest's own included, so
// only the difference between two readings means something.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may answer null for a size of 0, which would pass for exhausted memory, so one byte
    // is asked for instead.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
// Both forms of delete must free with std::free, because the memory came from std::malloc.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace quorvantis::framework::state;

namespace {

class Names : public Notifier<std::vector<QString>> {
protected:
    std::vector<QString> build() override { return {"a", "b"}; }
};

TEST(ProviderRead, AllocatesNothingOnceTheValueIsThere) {
    const StateProvider<int> counter("counter", [](Ref&) { return 1; });
    const Provider<QString> label("label", [&](Ref& ref) { return QString::number(ref.watch(counter)); });
    const NotifierProvider<Names> names("names");
    ProviderContainer container;
    auto subscription = container.listen(label, [](const QString*, const QString&) {});
    auto namesSubscription = container.listen(names, [](const auto*, const auto&) {});
    container.notifier(counter).setState(2);
    // setState(2) made the label stale, so this read gets its recomputation to "2" done before
    // counting starts.
    container.read(label);

    // A passing EXPECT_EQ must not allocate either, as the checks run inside the counted stretch.
    const long before = allocations.load();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(container.read(label).size(), 1);
        EXPECT_EQ(container.read(counter), 2);
        EXPECT_EQ(container.read(names).size(), 2u);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

} // namespace
