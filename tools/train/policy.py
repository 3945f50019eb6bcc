#!/usr/bin/env python3
"""Trains the policy network on positions written by `kairo train policy-export`.

Run through `kairo train policy` (Debian's python3 with python3-torch, CPU).
A residual convolutional net, fully convolutional so one net serves every
board size: a 3x3 input convolution, residual blocks of two 3x3 convolutions
(no batch norm: a learned scale per block), and a 1x1 head giving one logit per point. Training samples
positions of the training files at random (seeded) with one of the eight
board symmetries each; validation rates a fixed subset of the validation
file without symmetries, occupied and ko-banned points masked.

A run writes a checkpoint every --checkpoint-every steps and when it stops
(its step budget, --minutes, or Ctrl-C); the same command resumes it from
the checkpoint. At the end it writes the weights for the library (batch
scales folded in, half floats; layout in data/README.md) and, with
--reference, the net's logits on fixed positions for the library's test.

The same data, seed, options and thread count give the same net: the
samples and symmetries come from a seeded generator whose state the
checkpoint keeps, and torch runs with deterministic algorithms; a different
thread count may change the float sums of the convolutions' gradients.
"""

import argparse
import math
import os
import signal
import struct
import sys
import time

import numpy as np

# Threads that wait for work sleep instead of spinning: on a shared machine
# spinning OpenMP threads take the cores the working ones need (with six
# threads among other jobs a step took ten times longer than with two).
os.environ.setdefault("OMP_WAIT_POLICY", "PASSIVE")

PLANES = 13


def parse_args():
    a = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    a.add_argument("--data", default="build/policy", help="folder of the .kpx files")
    a.add_argument("--train", nargs="+", default=["train-%02d" % i for i in range(1, 10)],
                   help="training files (names in --data, without .kpx)")
    a.add_argument("--val", default="train-10", help="validation file")
    a.add_argument("--val-positions", type=int, default=50000,
                   help="validation positions, evenly spread over the file")
    a.add_argument("--filters", type=int, default=32)
    a.add_argument("--blocks", type=int, default=6)
    a.add_argument("--batch", type=int, default=256)
    a.add_argument("--steps", type=int, default=20000, help="optimizer steps of the whole run")
    a.add_argument("--lr", type=float, default=2e-3, help="peak learning rate (AdamW)")
    a.add_argument("--weight-decay", type=float, default=1e-4)
    a.add_argument("--seed", type=int, default=1)
    a.add_argument("--threads", type=int, default=6, help="torch threads")
    a.add_argument("--minutes", type=float, default=0, help="stop (checkpointed) after this long")
    a.add_argument("--checkpoint", default="build/policy/checkpoint.pt")
    a.add_argument("--checkpoint-every", type=int, default=500)
    a.add_argument("--eval-every", type=int, default=2000)
    a.add_argument("--out", default="build/policy/PolicyNet.bin", help="weights for the library")
    a.add_argument("--reference", default="", help="also write reference logits here")
    a.add_argument("--export-only", action="store_true",
                   help="write --out (and --reference) from the checkpoint, no training")
    return a.parse_args()


def open_positions(path):
    """The records of a .kpx file as a read-only memory map."""
    if not os.path.isfile(path):
        sys.exit("%s: no such file (kairo train policy-export writes it)" % path)
    with open(path, "rb") as f:
        head = f.read(16)
    if len(head) < 16 or head[:4] != b"KRPX":
        sys.exit("%s: not a file of kairo train policy-export" % path)
    version, n, record = struct.unpack("<III", head[4:])
    if version != 1 or record != 4 + n * n:
        sys.exit("%s: unknown version or layout" % path)
    dtype = np.dtype([("label", "<u2"), ("black", "u1"), ("number", "u1"), ("codes", "u1", (n * n,))])
    count = (os.path.getsize(path) - 16) // record
    return n, np.memmap(path, dtype=dtype, mode="r", offset=16, shape=(count,))


def code_table():
    """Planes 0..10 of each code byte (network/PolicyInput.h)."""
    t = np.zeros((128, 11), np.float32)
    for code in range(128):
        stone, libs, recent = code & 3, code >> 2 & 3, code >> 5 & 3
        if stone:
            t[code, (stone - 1) * 3 + max(libs, 1) - 1] = 1
        else:
            t[code, 6] = 1
        if code & 16:
            t[code, 7] = 1
        if recent:
            t[code, 7 + recent] = 1
    return t


TABLE = code_table()


def planes_of(codes, black, n):
    """Input tensor [B, PLANES, n, n] of code rows [B, n*n] (row 1 first)."""
    import torch
    b = codes.shape[0]
    x = np.empty((b, PLANES, n * n), np.float32)
    x[:, :11, :] = TABLE[codes].transpose(0, 2, 1)
    x[:, 11, :] = black[:, None].astype(np.float32)
    x[:, 12, :] = 1
    # Channels last: the CPU convolutions run several times faster.
    return torch.from_numpy(x.reshape(b, PLANES, n, n)).contiguous(memory_format=torch.channels_last)


def symmetry(t, k):
    """Symmetry k (0..7) of the last two dimensions."""
    import torch
    if k & 4:
        t = t.transpose(-1, -2)
    if k & 3:
        t = torch.rot90(t, k & 3, dims=(-2, -1))
    return t


def build_model(filters, blocks):
    """Convolutions with biases and no batch norm (it costs more than the
    convolutions on the CPU); each block's branch is scaled by a learned
    factor that starts at 0, so the net starts as its input layer and head
    and trains stably without normalisation."""
    import torch
    from torch import nn

    class Block(nn.Module):
        def __init__(self):
            super().__init__()
            self.c1 = nn.Conv2d(filters, filters, 3, padding=1)
            self.c2 = nn.Conv2d(filters, filters, 3, padding=1)
            self.scale = nn.Parameter(torch.zeros(1))

        def forward(self, x):
            return torch.relu(self.c2(torch.relu(self.c1(x))) * self.scale + x)

    class Net(nn.Module):
        def __init__(self):
            super().__init__()
            self.c0 = nn.Conv2d(PLANES, filters, 3, padding=1)
            self.blocks = nn.ModuleList([Block() for _ in range(blocks)])
            self.head = nn.Conv2d(filters, 1, 1, bias=True)

        def forward(self, x):
            x = torch.relu(self.c0(x))
            for b in self.blocks:
                x = b(x)
            return self.head(x).flatten(1)

    return Net()


def folded(model):
    """The convolutions as the library runs them, each block's scale folded
    into its second convolution: [(weight, bias)], then the head."""
    convs = [(model.c0.weight.detach(), model.c0.bias.detach())]
    for b in model.blocks:
        s = b.scale.detach()
        convs.append((b.c1.weight.detach(), b.c1.bias.detach()))
        convs.append((b.c2.weight.detach() * s, b.c2.bias.detach() * s))
    head = (model.head.weight.detach().reshape(-1), model.head.bias.detach())
    return convs, head


def half(t):
    return t.to(dtype=__import__("torch").float16)


def write_weights(model, filters, blocks, path):
    convs, head = folded(model)
    parts = [b"KRPN", struct.pack("<IIII", 1, PLANES, filters, blocks)]
    for w, b in convs:
        parts.append(half(w).contiguous().numpy().astype("<f2").tobytes())
        parts.append(half(b).contiguous().numpy().astype("<f2").tobytes())
    parts.append(half(head[0]).numpy().astype("<f2").tobytes())
    parts.append(half(head[1]).numpy().astype("<f2").tobytes())
    with open(path + ".tmp", "wb") as f:
        f.write(b"".join(parts))
    os.replace(path + ".tmp", path)


def folded_forward(model, x):
    """The net as the library computes it: folded, half-rounded weights, float32."""
    import torch
    import torch.nn.functional as F
    convs, head = folded(model)
    r = [(half(w).float(), half(b).float()) for w, b in convs]
    hw, hb = half(head[0]).float(), half(head[1]).float()
    x = torch.relu(F.conv2d(x, r[0][0], r[0][1], padding=1))
    for i in range(1, len(r), 2):
        y = torch.relu(F.conv2d(x, r[i][0], r[i][1], padding=1))
        x = torch.relu(F.conv2d(y, r[i + 1][0], r[i + 1][1], padding=1) + x)
    return (x * hw[None, :, None, None]).sum(1) + hb


def write_reference(model, val, n, path):
    """Logits of fixed positions: five of the validation file on 19x19, and
    their lower left corners as 9x9 and 13x13 inputs (the net is fully
    convolutional; the test checks the arithmetic, not the go)."""
    import torch
    picks = [0, 1000, 20000, 123457 % len(val), len(val) - 1]
    entries = []
    for i in picks:
        codes = np.array(val["codes"][i], np.uint8).reshape(n, n)
        black = int(val["black"][i])
        for size in (n, 13, 9):
            c = codes[:size, :size].reshape(-1)
            with torch.no_grad():
                logits = folded_forward(model, planes_of(c[None, :], np.array([black]), size))
            entries.append((size, black, c, logits.reshape(-1).numpy().astype("<f4")))
    with open(path + ".tmp", "wb") as f:
        f.write(b"KRPR" + struct.pack("<II", 1, len(entries)))
        for size, black, c, logits in entries:
            f.write(struct.pack("<IB", size, black) + c.tobytes() + logits.tobytes())
    os.replace(path + ".tmp", path)


def evaluate(model, val, n, indices, batch=1024):
    """Top-1 and top-5 (%) of the played move among the legal-looking points."""
    import torch
    model.eval()
    top1 = top5 = 0
    with torch.no_grad():
        for s in range(0, len(indices), batch):
            rows = val[indices[s:s + batch]]
            codes = np.asarray(rows["codes"])
            logits = model(planes_of(codes, np.asarray(rows["black"]), n))
            banned = torch.from_numpy(((codes & 3) != 0) | ((codes & 16) != 0))
            logits = logits.masked_fill(banned, -1e9)
            labels = torch.from_numpy(np.asarray(rows["label"]).astype(np.int64))
            best = logits.topk(5, dim=1).indices
            top1 += (best[:, 0] == labels).sum().item()
            top5 += (best == labels[:, None]).any(1).sum().item()
    model.train()
    return 100.0 * top1 / len(indices), 100.0 * top5 / len(indices)


def main():
    args = parse_args()
    try:
        import torch
    except ImportError:
        sys.exit("kairo train policy needs PyTorch: bash tools/install-deps.sh policy")
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    torch.use_deterministic_algorithms(True)

    n, val = open_positions(os.path.join(args.data, args.val + ".kpx"))
    train = []
    for name in args.train:
        tn, m = open_positions(os.path.join(args.data, name + ".kpx"))
        if tn != n:
            sys.exit("%s is not of the validation file's size" % name)
        train.append(m)
    sizes = np.array([len(m) for m in train], np.int64)
    starts = np.concatenate([[0], np.cumsum(sizes)])
    total = int(starts[-1])
    val_idx = np.linspace(0, len(val) - 1, min(args.val_positions, len(val))).astype(np.int64)

    model = build_model(args.filters, args.blocks).to(memory_format=torch.channels_last)
    opt = torch.optim.AdamW(model.parameters(), lr=args.lr, weight_decay=args.weight_decay)
    rng = np.random.default_rng(args.seed)
    step = 0
    history = []
    if os.path.exists(args.checkpoint):
        ck = torch.load(args.checkpoint)
        if (ck["filters"], ck["blocks"]) != (args.filters, args.blocks):
            sys.exit("%s holds a net of another shape" % args.checkpoint)
        model.load_state_dict(ck["model"])
        opt.load_state_dict(ck["optimizer"])
        rng.bit_generator.state = ck["rng"]
        torch.set_rng_state(ck["torch_rng"])
        step, history = ck["step"], ck["history"]
        print("Resumed %s at step %d" % (args.checkpoint, step), flush=True)

    def save():
        os.makedirs(os.path.dirname(args.checkpoint) or ".", exist_ok=True)
        torch.save({"model": model.state_dict(), "optimizer": opt.state_dict(),
                    "rng": rng.bit_generator.state, "torch_rng": torch.get_rng_state(),
                    "step": step, "history": history, "filters": args.filters,
                    "blocks": args.blocks}, args.checkpoint + ".tmp")
        os.replace(args.checkpoint + ".tmp", args.checkpoint)

    params = sum(p.numel() for p in model.parameters())
    print("Net: %d blocks of %d filters, %d parameters; %d training positions of %s, "
          "%d validation positions of %s" % (args.blocks, args.filters, params, total,
                                            " ".join(args.train), len(val_idx), args.val), flush=True)
    stop = {"now": False}
    signal.signal(signal.SIGINT, lambda *_: stop.update(now=True))
    signal.signal(signal.SIGTERM, lambda *_: stop.update(now=True))
    started = time.time()
    seen_loss = []
    last_report = 0.0
    while not args.export_only and step < args.steps and not stop["now"]:
        if args.minutes and time.time() - started > args.minutes * 60:
            break
        # Learning rate: linear warm-up over 2% of the run, then cosine to 0.
        warm = max(1, args.steps // 50)
        f = (step + 1) / warm if step < warm else 0.5 * (1 + math.cos(math.pi * (step - warm) / max(1, args.steps - warm)))
        for g in opt.param_groups:
            g["lr"] = args.lr * f
        picks = np.sort(rng.integers(0, total, args.batch))
        syms = rng.integers(0, 8, args.batch)
        file_of = np.searchsorted(starts, picks, side="right") - 1
        codes = np.empty((args.batch, n * n), np.uint8)
        black = np.empty(args.batch, np.uint8)
        labels = np.empty(args.batch, np.int64)
        for k in np.unique(file_of):
            sel = np.nonzero(file_of == k)[0]
            rows = train[k][picks[sel] - starts[k]]
            codes[sel], black[sel], labels[sel] = rows["codes"], rows["black"], rows["label"]
        x = planes_of(codes, black, n)
        target = torch.zeros(args.batch, n * n)
        target[torch.arange(args.batch), torch.from_numpy(labels)] = 1
        target = target.reshape(args.batch, n, n)
        for k in range(1, 8):
            sel = torch.from_numpy(np.nonzero(syms == k)[0])
            if len(sel):
                x[sel] = symmetry(x[sel], k)
                target[sel] = symmetry(target[sel], k)
        y = target.reshape(args.batch, -1).argmax(1)
        loss = torch.nn.functional.cross_entropy(model(x), y)
        opt.zero_grad()
        loss.backward()
        opt.step()
        step += 1
        seen_loss.append(loss.item())
        if step % 100 == 0:
            t = time.time() - started
            print("step %d/%d, loss %.4f, %.0f positions/s, %s" % (
                step, args.steps, float(np.mean(seen_loss)),
                len(seen_loss) * args.batch / max(t - last_report, 1e-9),
                time.strftime("%H:%M:%S", time.gmtime(t))), flush=True)
            last_report = t
            seen_loss = []
        if step % args.checkpoint_every == 0:
            save()
        if step % args.eval_every == 0 or step == args.steps:
            t1, t5 = evaluate(model, val, n, val_idx)
            history.append((step, t1, t5))
            print("validation at step %d: top-1 %.2f%%, top-5 %.2f%%" % (step, t1, t5), flush=True)
    if not args.export_only:
        save()
    t1, t5 = evaluate(model, val, n, val_idx)
    print("Summary: step %d of %d; %d blocks of %d filters; validation (%d positions of %s): "
          "top-1 %.2f%%, top-5 %.2f%%" % (step, args.steps, args.blocks, args.filters,
                                          len(val_idx), args.val, t1, t5), flush=True)
    model.eval()
    os.makedirs(os.path.dirname(args.out) or ".", exist_ok=True)
    write_weights(model, args.filters, args.blocks, args.out)
    print("Wrote %s (%d bytes)" % (args.out, os.path.getsize(args.out)), flush=True)
    if args.reference:
        write_reference(model, val, n, args.reference)
        print("Wrote %s" % args.reference, flush=True)


if __name__ == "__main__":
    main()
