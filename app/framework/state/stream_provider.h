/*
 * Turns events pushed by a source into an AsyncValue that other providers and widgets can follow.
 * A build first stores a loading state, then calls the subscribe function with a Ref and a
 * StreamSink; from then on the source drives the element through the sink, without further builds.
 * The sink carries the generation of its build, which ties each connection to the build that made
 * it.
 */
#pragma once

#include "state/async_settle.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/provider_base.h"
#include "state/provider_build.h"
#include "state/provider_override.h"
#include "state/ref.h"
#include "state/stream_sink.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace quorvantis::framework::state {

// The latest event of a stream (the signed-in user, live queries). subscribe connects the source to
// the sink and registers, through ref.onDispose, how to disconnect it.
template <typename T> class StreamProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Subscribe = std::function<void(Ref&, StreamSink<T>)>;

    StreamProvider(const char* name, Subscribe subscribe, Lifetime lifetime = Lifetime::autoDispose)
        : ProviderBase(name, lifetime)
        , m_subscribe(std::move(subscribe)) {}

    ProviderOverride overrideWith(Subscribe subscribe) const {
        // The override's element is created with keepAlive, whatever lifetime this provider was
        // declared with.
        return overrideWithElement<StreamElement>(*this, std::move(subscribe));
    }

    std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const override {
        return std::make_unique<StreamElement>(container, *this, lifetime(), m_subscribe);
    }

private:
    class StreamElement : public Element<Value> {
    public:
        StreamElement(ProviderContainer& container, const ProviderBase& provider, Lifetime lifetime,
                      Subscribe subscribe)
            : Element<Value>(container, provider, lifetime)
            , m_subscribe(std::move(subscribe)) {}

    private:
        void build() override {
            // Must come before subscribing: a source may deliver its first event inside the call,
            // and a loading state stored later would replace it. It also gives the catch block a
            // value to dereference.
            this->setValue(loadingAfter(*this));
            // This Ref ends with build(), so source callbacks that need one later must capture a
            // copy.
            Ref ref(*this);
            try {
                m_subscribe(ref, StreamSink<T>(this->handle(), this->generation()));
            } catch (...) {
                // A source that cannot be connected is the stream's error.
                this->setValue(
                    AsyncValue<T>::error(std::current_exception()).withPrevious(*this->valueIfBuilt()));
            }
        }

        Subscribe m_subscribe;
    };

    Subscribe m_subscribe;
};

} // namespace quorvantis::framework::state
