/*
 * Decodes an image file in a separate decoder program, so a crash, hang or bad reply there becomes
 * a failure message here. start spawns the decoder with the file as its standard input and a pipe
 * as its output; finish reads a fixed-size head and, for pixels, exactly the bytes its sizes make
 * before one deadline, then reaps or kills the decoder. Reply reads and checks, and the destructor
 * kills a decoder that finish never met.
 */
#include "ImageDecode.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ImageDecoderReply.h"

const char* const imageDecoderProgram = KEL_IMAGE_DECODER;

namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor, -1 when empty, and closes it at destruction unless release handed it out
// first.
struct Descriptor {
    int fd;
    explicit Descriptor(int fd = -1) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) {
            close(fd);
        }
        fd = -1;
    }
    int release() {
        int kept = fd;
        fd = -1;
        return kept;
    }
};

std::string secondsText(std::chrono::milliseconds limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(limit.count()) / 1000.0);
    return text;
}

// glibc's sigabbrev_np gives the name without its SIG prefix, or null for a number it does not
// know.
std::string signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// Starts the decoder with the file as its standard input and the pipe as its
// standard output; it gets nothing else of ours: no other descriptor, no
// environment, no signal handlers or blocked signals.
int startDecoder(const ImageDecoding& how, int file, int replyPipe, pid_t* pid) {
    // dup2 leaves its copy without close-on-exec, so standard input and output survive the exec
    // while the originals, and every other descriptor from 3 up, are closed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, file, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, replyPipe, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Copied because the argument array takes non-const pointers; the limit's count is the
    // decoder's only argument.
    std::string program = how.program;
    std::string limit = std::to_string(how.timeLimit.count());
    char* arguments[] = {program.data(), limit.data(), nullptr};
    char* environment[] = {nullptr};
    // No PATH search: the program runs from the path as given, and the error comes back as the
    // result, not in errno.
    int error = posix_spawn(pid, program.c_str(), &actions, &attributes, arguments, environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// What came back through the pipe, checked as it arrives.
struct Reply {
    ImageDecoderReply head;
    size_t headRead = 0;
    // The pixels: as many bytes as the head's sizes make, no more.
    unsigned char* pixels = nullptr;
    size_t expected = 0;
    size_t received = 0;
    size_t capacity = 0;
    std::string text;
    // Set when what came cannot be a reply; nothing more is read.
    std::string refusal;

    Reply() = default;
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() { std::free(pixels); }

    // A failure head needs no sizes. A pixel head needs positive sizes and 1 to 4 channels whose
    // product fits in size_t: 100 x 50 x 4 sets expected to 20000.
    void checkHead() {
        if (head.kind == ImageDecoderReply::failure) {
            return;
        }
        if (head.kind != ImageDecoderReply::pixels) {
            refusal = "the decoder's reply is of no known kind";
            return;
        }
        size_t area = 0;
        if (head.width <= 0 || head.height <= 0 || head.channels < 1 || head.channels > 4 ||
            __builtin_mul_overflow(size_t(head.width), size_t(head.height), &area) ||
            __builtin_mul_overflow(area, size_t(head.channels), &expected)) {
            refusal = "the decoder gave an impossible size: " + std::to_string(head.width) + " x " +
                      std::to_string(head.height) + " pixels of " + std::to_string(head.channels) + " channels";
        }
    }

    // Reads what the pipe holds now; false at its end or once refused.
    bool readFrom(int fd) {
        char scratch[4096];
        void* into = scratch;
        size_t room = sizeof scratch;
        // The head is read alone, so its bytes never mix with pixels; after it, pixels go into the
        // buffer until expected is reached, and everything else into scratch.
        if (headRead < sizeof head) {
            into = reinterpret_cast<char*>(&head) + headRead;
            room = sizeof head - headRead;
        } else if (head.kind == ImageDecoderReply::pixels && received < expected) {
            if (received == capacity) {
                // Grown as bytes arrive, so a size claimed is not memory taken.
                size_t grown = std::min(expected, std::max(capacity * 2, size_t(16) << 20));
                auto* larger = static_cast<unsigned char*>(std::realloc(pixels, grown));
                if (larger == nullptr) {
                    refusal = "no memory for the " + std::to_string(expected) + " bytes of the image";
                    return false;
                }
                pixels = larger;
                capacity = grown;
            }
            into = pixels + received;
            room = capacity - received;
        }
        ssize_t count = read(fd, into, room);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                return true;
            }
            refusal = std::string("the decoder's reply could not be read: ") + std::strerror(errno);
            return false;
        }
        // Zero bytes means the pipe's end: the decoder's write end is closed.
        if (count == 0) {
            return false;
        }
        if (headRead < sizeof head) {
            headRead += size_t(count);
            if (headRead == sizeof head) {
                checkHead();
            }
        } else if (head.kind == ImageDecoderReply::pixels) {
            // Scratch with a pixel head means the expected bytes are all in, so any further byte
            // is refused.
            if (into == scratch) {
                refusal = "the decoder sent more than the " + std::to_string(expected) + " bytes of its image";
            } else {
                received += size_t(count);
            }
        } else if (text.size() < 1000) {
            text.append(scratch, std::min(size_t(count), 1000 - text.size()));
        }
        return refusal.empty();
    }
};

// Rounded up so 0.3 ms left waits 1 ms, not 0; zero once past the deadline, and at most one second
// per wait.
int millisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 1000));
}

// Waits for the decoder's end until the deadline; false when it is still
// running then.
bool waitFor(pid_t pid, int* status, Clock::time_point deadline) {
    for (;;) {
        // WNOHANG returns 0 while the decoder runs; it is checked every 0.2 ms until the deadline.
        pid_t ended = waitpid(pid, status, WNOHANG);
        if (ended == pid) {
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            // Reaped by someone else (SIGCHLD ignored): the reply decides.
            *status = 0;
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        // It closed its output: its exit is a matter of microseconds.
        timespec pause{0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
}

// SIGKILL cannot be caught, and the blocking wait reaps the decoder; a wait failing other than by
// EINTR ends the loop.
void stop(pid_t pid, int* status) {
    kill(pid, SIGKILL);
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// The pixels come from realloc, so free releases them.
void freeImage(unsigned char* pixels) { std::free(pixels); }

ImageDecode ImageDecode::start(const std::string& path, const ImageDecoding& how) {
    ImageDecode decode;
    decode.timeLimit = how.timeLimit;
    // Close-on-exec keeps the file out of other children; the decoder gets its own copy through
    // dup2, and this one is closed on return.
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        decode.failure = std::strerror(errno);
        return decode;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        decode.failure = std::string("no pipe for the decoder: ") + std::strerror(errno);
        return decode;
    }
    Descriptor replyEnd(ends[0]);
    // Only the decoder may hold the pipe's other end, or its end never shows.
    Descriptor decoderEnd(ends[1]);
    // A pipe holds 64 KiB unless asked for more (1 MiB is what any process
    // may ask); at 64 KiB a 1024 x 1024 image crosses in some 50 turns of
    // the two processes, which costs more than its decode.
    fcntl(replyEnd.fd, F_SETPIPE_SZ, 1 << 20);
    decode.deadline = Clock::now() + how.timeLimit;
    if (int error = startDecoder(how, file.fd, decoderEnd.fd, &decode.pid)) {
        decode.pid = -1;
        decode.failure = "the decoder \"" + how.program + "\" could not be started: " + std::strerror(error);
        return decode;
    }
    // Only the reply end outlives start; the file and the decoder's end close as their Descriptors
    // go.
    decode.replyEnd = replyEnd.release();
    return decode;
}

ImageDecode::ImageDecode(ImageDecode&& other) noexcept
    : timeLimit(other.timeLimit),
      deadline(other.deadline),
      pid(other.pid),
      replyEnd(other.replyEnd),
      failure(std::move(other.failure)) {
    other.pid = -1;
    other.replyEnd = -1;
}

ImageDecode::~ImageDecode() {
    // A decoder whose result was never finished is killed and reaped.
    if (pid > 0) {
        int status = 0;
        stop(pid, &status);
    }
    if (replyEnd >= 0) {
        close(replyEnd);
    }
}

DecodedImage ImageDecode::finish() {
    DecodedImage image;
    // No decoder to wait for: failure holds start's reason, and an empty one means finish already
    // ran.
    if (pid <= 0) {
        image.failure = failure.empty() ? "the decode was finished before" : failure;
        return image;
    }
    Descriptor pipe(replyEnd);
    replyEnd = -1;
    Reply reply;
    bool ended = false;
    bool late = false;
    while (!ended && !late) {
        pollfd ready{pipe.fd, POLLIN, 0};
        // Zero from poll is a timeout; the deadline test below then ends the loop.
        int polled = poll(&ready, 1, millisecondsUntil(deadline));
        if (polled > 0) {
            ended = !reply.readFrom(pipe.fd);
        } else if (polled < 0 && errno != EINTR) {
            reply.refusal = std::string("the decoder's reply could not be awaited: ") + std::strerror(errno);
            ended = true;
        }
        late = !ended && Clock::now() >= deadline;
    }
    int status = 0;
    // The decoder is killed when late, after a refusal, or when it closed its output but did not
    // exit by the deadline.
    if (late || !reply.refusal.empty() || !waitFor(pid, &status, deadline)) {
        // A refusal keeps its own message; otherwise a decoder still running after waitFor reports
        // the time limit, even with a whole image read.
        late = late || reply.refusal.empty();
        stop(pid, &status);
    }
    pid = -1;

    const ImageDecoderReply& head = reply.head;
    if (late) {
        image.failure = "the decoder did not finish within " + secondsText(timeLimit);
    } else if (!reply.refusal.empty()) {
        image.failure = reply.refusal;
    } else if (WIFSIGNALED(status)) {
        image.failure = "the decoder crashed (" + signalName(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        image.failure = "the decoder ended with status " + std::to_string(WEXITSTATUS(status));
    } else if (reply.headRead < sizeof head) {
        image.failure = "the decoder ended without a reply";
    } else if (head.kind == ImageDecoderReply::failure) {
        image.failure = reply.text.empty() ? "not an image that SOIL decodes" : reply.text;
    } else if (reply.received < reply.expected) {
        image.failure = "the decoder sent " + std::to_string(reply.received) + " of the " +
                        std::to_string(reply.expected) + " bytes of its image";
    } else {
        // Ownership of the buffer moves to the image; clearing reply's pointer keeps Reply's
        // destructor from freeing it.
        image.pixels.reset(reply.pixels);
        reply.pixels = nullptr;
        image.width = head.width;
        image.height = head.height;
        image.channels = head.channels;
    }
    return image;
}
