/*
 * Turns queued sound events into audio, one period per render() call. The queue is emptied into
 * programs per channel, a pending list sorted by sample and a list of playing sounds; rendering
 * then alternates with telling FluidSynth the events that are due, and the sounds are added on
 * top. Every FluidSynth call but the rendering itself is made between enter() and leave(); when
 * the gate is taken, the work stays in the members until a later period gets in.
 */
#include "SoundRenderer.h"

#include "FluidLibrary.h"
#include <algorithm>
#include <cstring>

SoundRenderer::SoundRenderer(SoundEventQueue& queue, std::atomic<int>& gate)
    : myQueue(queue), myGate(gate) {
    // The initializer's zeros would count as program 0 asked for on all 16 channels.
    myPrograms.fill(-1);
}

void SoundRenderer::attach(const FluidLibrary* fluid, fluid_synth_t* synth) {
    myFluid = fluid;
    mySynth = synth;
}

std::int64_t SoundRenderer::blockOf(std::int64_t sample) const {
    // The nearest block start; blocks start at whole multiples of BlockFrames (the clock only
    // ever moves on by whole blocks).
    const std::int64_t half = BlockFrames / 2;
    // Adding half a block and rounding down picks the nearer start, ties going up: 95 gives 64, 96
    // gives 128. Division cuts toward zero, so negative values need their own branch: -33 becomes
    // -1 here and gives -64, not 0.
    const std::int64_t s = sample + half;
    const std::int64_t q = s >= 0 ? s / BlockFrames : -((-s + BlockFrames - 1) / BlockFrames);
    return q * BlockFrames;
}

bool SoundRenderer::enter() {
    if (myInside)
        return true;
    int expected = Free;
    // One try without waiting: while the gate is held elsewhere this gives false and the caller
    // carries on.
    myInside = myGate.compare_exchange_strong(expected, Renderer, std::memory_order_acq_rel);
    return myInside;
}

void SoundRenderer::leave() {
    if (!myInside)
        return;
    myInside = false;
    myGate.store(Free, std::memory_order_release);
}

void SoundRenderer::insert(const Pending& p) {
    if (myCount == MaxPending) {
        myDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // After every event of the same sample: those keep the order they came in. Most events
    // come in the order of their samples, so the search starts from the end.
    int at = myCount;
    while (at > 0 && myPending[std::size_t(at - 1)].sample > p.sample)
        --at;
    std::memmove(&myPending[std::size_t(at + 1)], &myPending[std::size_t(at)],
                 sizeof(Pending) * std::size_t(myCount - at));
    myPending[std::size_t(at)] = p;
    ++myCount;
}

// Both lists are compacted in place, so what is left keeps its order. When from is not after
// first, the owner's rendered sounds are cut even in mid-play; otherwise one that starts before
// from plays to its end.
void SoundRenderer::cancel(const void* owner, std::int64_t from, std::int64_t first) {
    int kept = 0;
    for (int i = 0; i < myCount; ++i) {
        const Pending& p = myPending[std::size_t(i)];
        if (p.owner != owner || p.sample < from)
            myPending[std::size_t(kept++)] = p;
    }
    myCount = kept;
    const bool now = from <= first;
    int sounds = 0;
    for (int i = 0; i < mySoundCount; ++i) {
        const Playing& s = mySounds[std::size_t(i)];
        if (s.owner != owner || (!now && s.start < from))
            mySounds[std::size_t(sounds++)] = s;
    }
    mySoundCount = sounds;
    if (!owner)
        return;
    if (!now) {
        // What sounds then ends at that sample, after the owner's notes placed before it.
        insert({from, owner, 0, 0, 0, true});
        return;
    }
    // The gate is not held here, so the owner is noted once for endDeferredOwners(). That runs
    // before pending events are applied, so a note the owner places after this cancel still
    // sounds. With 16 other owners already waiting, everything is ended rather than leaving notes
    // hanging.
    for (int i = 0; i < myToEndCount; ++i)
        if (myToEnd[std::size_t(i)] == owner)
            return;
    if (myToEndCount < int(myToEnd.size()))
        myToEnd[std::size_t(myToEndCount++)] = owner;
    else
        myEndEverything = true;
}

void SoundRenderer::take(const SoundEvent& e, std::int64_t first, std::int64_t nowUs) {
    switch (e.kind) {
    case SoundEvent::Kind::Note:
        if (e.atOnce) {
            // For a note at once, sample holds the microsecond it was asked for: at an age of
            // 100000 it still plays, at 100001 it is dropped. Endings are kept however late, or
            // their note would sound on.
            if (e.velocity > 0 && nowUs - e.sample > StaleUs) {
                myDropped.fetch_add(1, std::memory_order_relaxed);
                return;
            }
            insert({first, e.owner, e.channel, e.note, e.velocity, false});
        } else {
            insert({e.sample, e.owner, e.channel, e.note, e.velocity, false});
        }
        return;
    case SoundEvent::Kind::Program:
        if (e.channel < Channels)
            myPrograms[e.channel] = e.program;
        return;
    case SoundEvent::Kind::Cancel:
        cancel(e.owner, e.sample, first);
        return;
    case SoundEvent::Kind::Sound:
        if (!e.sound || mySoundCount == MaxSounds) {
            myDropped.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        // A sound placed too late is heard late but whole, its attack intact.
        mySounds[std::size_t(mySoundCount++)] = {e.sound, e.owner, std::max(e.sample, first)};
        return;
    }
}

void SoundRenderer::drain(std::int64_t first, std::int64_t nowUs) {
    // At most one queue's worth a period, so that producers who never stop cannot keep the
    // render thread here.
    SoundEvent e;
    for (std::size_t n = 0; n < SoundEventQueue::capacity() && myQueue.pop(e); ++n)
        take(e, first, nowUs);
}

void SoundRenderer::apply(const Pending& p) {
    if (p.endOwner) {
        endOwnerNow(p.owner);
        return;
    }
    const std::size_t key = std::size_t(p.channel) * 128 + p.note;
    if (p.velocity > 0) {
        myFluid->synth_noteon(mySynth, p.channel, p.note, p.velocity);
        myOwners[p.channel][p.note] = p.owner;
        // A flag of its own, because a sounding note may have a null owner.
        mySounding[key] = true;
    } else {
        myFluid->synth_noteoff(mySynth, p.channel, p.note);
        myOwners[p.channel][p.note] = nullptr;
        mySounding[key] = false;
    }
}

void SoundRenderer::applyPrograms() {
    for (int channel = 0; channel < Channels; ++channel) {
        if (myPrograms[std::size_t(channel)] < 0)
            continue;
        myFluid->synth_program_change(mySynth, channel, myPrograms[std::size_t(channel)]);
        myPrograms[std::size_t(channel)] = -1;
        // Counted after the change, so that whoever reads the new count knows the change was made.
        myProgramsApplied.fetch_add(1, std::memory_order_release);
    }
}

void SoundRenderer::endOwnerNow(const void* owner) {
    for (int channel = 0; channel < Channels; ++channel)
        for (int note = 0; note < 128; ++note) {
            const std::size_t key = std::size_t(channel) * 128 + std::size_t(note);
            if (mySounding[key] && myOwners[std::size_t(channel)][std::size_t(note)] == owner) {
                myFluid->synth_noteoff(mySynth, channel, note);
                mySounding[key] = false;
                myOwners[std::size_t(channel)][std::size_t(note)] = nullptr;
            }
        }
}

void SoundRenderer::endDeferredOwners() {
    if (myEndEverything) {
        // Channel -1 means all channels. The tables are cleared too, so the owners ended below
        // find nothing left.
        myFluid->synth_all_sounds_off(mySynth, -1);
        mySounding.fill(false);
        for (auto& channel : myOwners)
            channel.fill(nullptr);
        myEndEverything = false;
    }
    for (int i = 0; i < myToEndCount; ++i)
        endOwnerNow(myToEnd[std::size_t(i)]);
    myToEndCount = 0;
}

void SoundRenderer::renderSynth(float* left, float* right, int frames) {
    // Reverb and chorus are mixed into the same two channels.
    float* fx[4] = {left, right, left, right};
    float* out[2] = {left, right};
    // FluidSynth adds to these buffers, which is why each may be passed more than once and why
    // render() clears them first.
    myFluid->synth_process(mySynth, frames, 4, fx, 2, out);
}

void SoundRenderer::mixSounds(float* left, float* right, int frames, std::int64_t first) {
    int kept = 0;
    for (int i = 0; i < mySoundCount; ++i) {
        const Playing s = mySounds[std::size_t(i)];
        const std::int64_t length = std::int64_t(s.sound->left.size());
        // For 256 frames from sample 1000, a sound of 400 frames starting at 1100 has from 100,
        // offset 0 and n 156, and stays listed. In the next period from is 0, offset 156 and n the
        // remaining 244, so it is done.
        const std::int64_t from = std::max<std::int64_t>(s.start, first) - first; // in the period
        if (from < frames) {
            const std::int64_t offset = first + from - s.start; // in the sound
            const std::int64_t n = std::min<std::int64_t>(frames - from, length - offset);
            const float* l = s.sound->left.data() + offset;
            const float* r = s.sound->right.data() + offset;
            for (std::int64_t j = 0; j < n; ++j) {
                left[from + j] += l[j];
                right[from + j] += r[j];
            }
            if (offset + n >= length)
                continue; // done
        }
        mySounds[std::size_t(kept++)] = s;
    }
    mySoundCount = kept;
}

void SoundRenderer::render(float* left, float* right, int frames, std::int64_t first,
                           std::int64_t nowUs) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    drain(first, nowUs);
    if (!mySynth) {
        mixSounds(left, right, frames, first);
        return;
    }
    const std::int64_t end = first + frames;
    // Every period goes in if it can, if only to learn how many voices still sound.
    const bool in = enter();
    if (in) {
        applyPrograms();
        endDeferredOwners();
    }
    std::int64_t pos = first;
    int next = 0; // the first pending event not yet told
    // Each turn tells one due event or renders up to the next one's block. With 256 frames from
    // sample 0, a note at 100 splits the period at 128; one at 230 rounds to 256 and waits for the
    // next period. Without the gate the period is rendered in one go.
    while (pos < end) {
        if (in && next < myCount && blockOf(myPending[std::size_t(next)].sample) <= pos) {
            apply(myPending[std::size_t(next++)]);
            continue;
        }
        std::int64_t until = end;
        if (in && next < myCount)
            until = std::min(end, blockOf(myPending[std::size_t(next)].sample));
        renderSynth(left + (pos - first), right + (pos - first), int(until - pos));
        pos = until;
    }
    if (next > 0) {
        std::memmove(&myPending[0], &myPending[std::size_t(next)],
                     sizeof(Pending) * std::size_t(myCount - next));
        myCount -= next;
    }
    if (in) {
        myVoices.store(myFluid->synth_get_active_voice_count(mySynth), std::memory_order_relaxed);
        leave();
    }
    mixSounds(left, right, frames, first);
    myPendingCount.store(myCount + mySoundCount, std::memory_order_relaxed);
}

// The voice count dates from the last time the gate was entered, so it can lag.
bool SoundRenderer::audible() const {
    return myCount > 0 || mySoundCount > 0 || activeVoices() > 0 || myQueue.size() > 0 ||
           myToEndCount > 0;
}

void SoundRenderer::discard() {
    SoundEvent e;
    // Later notes depend on the programs, so these are kept; cancels can go, as everything is
    // ended anyway.
    for (std::size_t n = 0; n < SoundEventQueue::capacity() && myQueue.pop(e); ++n)
        if (e.kind == SoundEvent::Kind::Program && e.channel < Channels)
            myPrograms[e.channel] = e.program;
    myCount = 0;
    mySoundCount = 0;
    myToEndCount = 0;
    // Stays set if the gate is taken, for the next call that gets in.
    myEndEverything = true;
    if (mySynth && enter()) {
        applyPrograms();
        endDeferredOwners();
        myVoices.store(myFluid->synth_get_active_voice_count(mySynth), std::memory_order_relaxed);
        leave();
    }
    myPendingCount.store(0, std::memory_order_relaxed);
}
