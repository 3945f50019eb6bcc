// kairo gtp driven through Sabaki's GTP library (@sabaki/gtp) as Sabaki
// drives an engine: standard commands with ids and errors, the state
// tracker's sync (moves, undo, a branch switch, handicap), and lz-analyze /
// kata-analyze streams read line by line through the library and checked:
// well-formed, visits that never fall, win rates and priors in range, legal
// variations, ownership of every point, and a stream that the next command
// ends and that leaves that command its own answer.
//
//   node sabaki_gtp.js /path/to/kairo
//
// @sabaki/gtp is found through NODE_PATH (tools/install-deps.sh installs it).
'use strict'

const assert = require('assert')
const {execFileSync} = require('child_process')
let gtp
try {
  gtp = require('@sabaki/gtp')
} catch (e) {
  console.error('@sabaki/gtp is not installed: run tools/install-deps.sh (NODE_PATH=' +
    (process.env.NODE_PATH || '') + ')')
  process.exit(1)
}
const {Controller, ControllerStateTracker} = gtp

const kairo = process.argv[2]
const letters = 'ABCDEFGHJKLMNOPQRST'

// A board with captures and simple ko, enough to replay games and check
// variations.
class Board {
  constructor(size) {
    this.size = size
    this.cells = new Array(size * size).fill(0) // 0 empty, 1 black, 2 white
    this.ko = -1
  }
  clone() {
    const b = new Board(this.size)
    b.cells = this.cells.slice()
    b.ko = this.ko
    return b
  }
  index(vertex) {
    const v = vertex.toUpperCase()
    if (v === 'PASS') return -1
    const x = letters.indexOf(v[0]), y = this.size - Number(v.slice(1))
    assert(x >= 0 && x < this.size && y >= 0 && y < this.size, 'off the board: ' + vertex)
    return y * this.size + x
  }
  vertex(i) {
    return letters[i % this.size] + (this.size - Math.floor(i / this.size))
  }
  neighbours(i) {
    const n = this.size, x = i % n, out = []
    if (x > 0) out.push(i - 1)
    if (x < n - 1) out.push(i + 1)
    if (i >= n) out.push(i - n)
    if (i < n * n - n) out.push(i + n)
    return out
  }
  group(i) {
    const colour = this.cells[i], stones = [i], seen = new Set([i])
    let liberties = 0
    const libs = new Set()
    for (let k = 0; k < stones.length; ++k) {
      for (const j of this.neighbours(stones[k])) {
        if (this.cells[j] === 0) libs.add(j)
        else if (this.cells[j] === colour && !seen.has(j)) {
          seen.add(j)
          stones.push(j)
        }
      }
    }
    liberties = libs.size
    return {stones, liberties}
  }
  // Plays colour (1, 2) at i; false, board unchanged, when illegal.
  play(colour, i) {
    if (i < 0) {
      this.ko = -1
      return true
    }
    if (this.cells[i] !== 0 || i === this.ko) return false
    const before = this.cells.slice()
    this.cells[i] = colour
    let captured = []
    for (const j of this.neighbours(i)) {
      if (this.cells[j] === 3 - colour) {
        const g = this.group(j)
        if (g.liberties === 0) for (const s of g.stones) { this.cells[s] = 0; captured.push(s) }
      }
    }
    const own = this.group(i)
    if (own.liberties === 0) {
      this.cells = before
      return false
    }
    this.ko = captured.length === 1 && own.stones.length === 1 && own.liberties === 1 ? captured[0] : -1
    return true
  }
  // A single-point eye of colour: every neighbour holds colour.
  eye(colour, i) {
    return this.cells[i] === 0 && this.neighbours(i).every(j => this.cells[j] === colour)
  }
}

// A finished game: random legal moves outside the mover's own single-point
// eyes until two passes. At the end every string has two eyes or more.
function finishedGame(size, seed) {
  let state = seed >>> 0
  const random = n => {
    // mulberry32
    state = (state + 0x6d2b79f5) >>> 0
    let t = state
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return Math.floor((((t ^ (t >>> 14)) >>> 0) / 4294967296) * n)
  }
  const board = new Board(size), moves = []
  for (let passes = 0, colour = 1; passes < 2; colour = 3 - colour) {
    const candidates = []
    for (let i = 0; i < size * size; ++i) if (board.cells[i] === 0 && !board.eye(colour, i)) candidates.push(i)
    let move = -1
    while (candidates.length > 0) {
      const k = random(candidates.length)
      if (board.play(colour, candidates[k])) {
        move = candidates[k]
        break
      }
      candidates[k] = candidates[candidates.length - 1]
      candidates.pop()
    }
    if (move < 0) board.play(colour, -1)
    passes = move < 0 ? passes + 1 : 0
    assert(moves.length < 8 * size * size, 'the random game does not end')
    moves.push({name: 'play', args: [colour === 1 ? 'B' : 'W', move < 0 ? 'pass' : board.vertex(move)]})
  }
  return {board, moves}
}

// An analysis line as Sabaki reads it: "info" records of key-value pairs up
// to "pv" and its moves, then optionally "ownership" and its values.
function parseAnalysis(line, kata) {
  const ownershipAt = line.indexOf(' ownership ')
  const stdevAt = line.indexOf(' ownershipStdev ')
  let ownership = null
  let head = line
  if (ownershipAt >= 0) {
    ownership = line.slice(ownershipAt + 11, stdevAt >= 0 ? stdevAt : undefined).trim().split(/\s+/).map(Number)
    head = line.slice(0, ownershipAt)
  }
  const infos = head.split(/\s*info\s+/).slice(1).map(record => {
    const words = record.trim().split(/\s+/)
    const info = {}
    let i = 0
    for (; i < words.length && words[i] !== 'pv'; i += 2) info[words[i]] = words[i + 1]
    info.pv = words.slice(i + 1)
    const pvVisits = info.pv.indexOf('pvVisits')
    if (pvVisits >= 0) {
      info.pvVisits = info.pv.slice(pvVisits + 1).map(Number)
      info.pv = info.pv.slice(0, pvVisits)
    }
    for (const key of ['visits', 'winrate', 'prior', 'lcb', 'order']) {
      assert(key in info, `no ${key} in "${record}"`)
      info[key] = Number(info[key])
      assert(Number.isFinite(info[key]), `${key} not a number in "${record}"`)
    }
    if (kata) {
      for (const key of ['edgeVisits', 'utility', 'scoreMean', 'scoreStdev', 'scoreLead']) {
        assert(key in info, `no ${key} in "${record}"`)
        info[key] = Number(info[key])
        assert(Number.isFinite(info[key]), `${key} not a number in "${record}"`)
      }
    }
    return info
  })
  return {infos, ownership}
}

// Streams command for ms milliseconds, ends it with the next command and
// checks every line; returns the last line's reading.
async function analyse(controller, board, colour, command, ms) {
  const lines = []
  const kata = command.name.startsWith('kata-')
  const done = controller.sendCommand(command, ({line}) => {
    if (line.startsWith('info')) lines.push(line)
  })
  // At least ms, and until a line came however loaded the machine (the
  // sanitizer builds search far slower).
  const scale = process.env.KAIRO_SANITIZED ? 10 : 1
  const sleep = t => new Promise(resolve => setTimeout(resolve, t))
  await sleep(scale * ms)
  for (let waited = 0; lines.length === 0 && waited < 30000 * scale; waited += 50) await sleep(50)
  const stopper = controller.sendCommand({id: 99, name: 'name'})
  const streamed = await done
  assert(!streamed.error, 'analysis refused: ' + streamed.content)
  const answer = await stopper
  assert.strictEqual(answer.id, 99)
  assert.strictEqual(answer.content, 'Kairo', 'the next command gets its own answer')
  assert(lines.length >= 1, `no analysis lines for ${command.name} ${command.args.join(' ')}`)

  const seen = new Map()
  let last = null
  for (const line of lines) {
    last = parseAnalysis(line, kata)
    assert(last.infos.length > 0, 'a line without moves: ' + line)
    last.infos.forEach((info, k) => {
      assert.strictEqual(info.order, k)
      assert(info.visits > 0)
      assert(info.visits >= (seen.get(info.move) || 0), `visits of ${info.move} fell`)
      seen.set(info.move, info.visits)
      const scale = kata ? 1 : 10000
      for (const key of ['winrate', 'prior', 'lcb']) assert(info[key] >= 0 && info[key] <= scale, `${key} ${info[key]}`)
      if (!kata) for (const key of ['winrate', 'prior', 'lcb']) assert(Number.isInteger(info[key]))
      assert.strictEqual(info.pv[0], info.move)
      // The variation is a legal sequence from the position.
      const b = board.clone()
      let c = colour
      for (const v of info.pv) {
        assert(b.play(c, b.index(v)), `illegal variation move ${v} in ${info.pv.join(' ')}`)
        c = 3 - c
      }
      if (info.pvVisits) assert.strictEqual(info.pvVisits.length, info.pv.length)
    })
    if (kata && command.args.includes('ownership')) {
      assert(last.ownership, 'no ownership: ' + line.slice(0, 200))
      assert.strictEqual(last.ownership.length, board.size * board.size)
      for (const v of last.ownership) assert(v >= -1 && v <= 1, 'ownership ' + v)
    }
  }
  return last
}

async function send(controller, command) {
  return controller.sendCommand(command)
}

async function main() {
  const trace = process.env.KAIRO_TRACE ? s => console.error(s) : () => {}
  // Program options: any unsigned 64-bit seed, a clear error otherwise.
  execFileSync(kairo, ['gtp', '--seed', '18446744073709551615'], {input: 'quit\n'})
  for (const bad of ['-1', '18446744073709551616', '1e6', '']) {
    let failed = false
    try {
      execFileSync(kairo, ['gtp', '--seed', bad], {input: 'quit\n', stdio: 'pipe'})
    } catch (e) {
      failed = e.status === 2 && /--seed needs a whole number/.test(String(e.stderr))
    }
    assert(failed, `--seed ${bad} is refused`)
  }

  const controller = new Controller(kairo, ['gtp', '--time', '1', '--memory', '64', '--seed', '2147483648'])
  controller.start()
  controller.on('command-sent', ({command}) => trace('> ' + JSON.stringify(command).slice(0, 120)))
  const tracker = new ControllerStateTracker(controller)

  // Standard commands, ids and errors.
  let r = await send(controller, {id: 1, name: 'protocol_version'})
  assert.strictEqual(r.id, 1)
  assert.strictEqual(r.content, '2')
  r = await send(controller, {id: 2, name: 'version'})
  assert(!r.error && r.content.length > 0)
  r = await send(controller, {id: 3, name: 'boardsize', args: ['10']})
  assert(r.error && r.id === 3 && r.content === 'unacceptable size')
  r = await send(controller, {name: 'frobnicate'})
  assert(r.error && r.content === 'unknown command')
  for (const name of ['lz-analyze', 'kata-analyze', 'kata-genmove_analyze', 'lz-genmove_analyze', 'undo']) {
    assert(await tracker.knowsCommand(name), name)
  }
  r = await send(controller, {name: 'kata-analyze', args: ['B', '10', 'ownership', 'maybe']})
  assert(r.error && /ownership/.test(r.content), r.content)

  // The tracker's sync: moves, undo, a branch switch.
  const stones = async () => {
    const black = (await send(controller, {name: 'list_stones', args: ['black']})).content
    const white = (await send(controller, {name: 'list_stones', args: ['white']})).content
    return {black: black.split(/\s+/).filter(Boolean).sort(), white: white.split(/\s+/).filter(Boolean).sort()}
  }
  const play = (c, v) => ({name: 'play', args: [c, v]})
  await tracker.sync({komi: 7, boardsize: [9, 9], history: [play('B', 'E5'), play('W', 'C3'), play('B', 'G7')]})
  assert.deepStrictEqual(await stones(), {black: ['E5', 'G7'], white: ['C3']})
  await tracker.sync({history: [play('B', 'E5'), play('W', 'C3')]})
  assert.deepStrictEqual(await stones(), {black: ['E5'], white: ['C3']})
  await tracker.sync({history: [play('B', 'E5'), play('W', 'D4'), play('B', 'C3')]})
  assert.deepStrictEqual(await stones(), {black: ['C3', 'E5'], white: ['D4']})
  r = await send(controller, {name: 'get_komi'})
  assert.strictEqual(Number(r.content), 7)

  // 9x9 book positions: the empty board and E5 are searched.
  await tracker.sync({history: []})
  let board = new Board(9)
  await analyse(controller, board, 1, {name: 'lz-analyze', args: ['B', '10']}, 700)
  await tracker.sync({history: [play('B', 'E5')]})
  board.play(1, board.index('E5'))
  await analyse(controller, board, 2, {name: 'kata-analyze', args: ['W', '10', 'ownership', 'true', 'pvVisits', 'true']}, 700)

  // Handicap on 19x19 through the tracker, then both streams there.
  const handicap = {name: 'set_free_handicap', args: ['D4', 'Q16', 'D16']}
  await tracker.sync({komi: 0.5, boardsize: [19, 19], history: [handicap, play('W', 'Q4')]})
  assert.deepStrictEqual(await stones(), {black: ['D16', 'D4', 'Q16'], white: ['Q4']})
  board = new Board(19)
  for (const v of handicap.args) board.play(1, board.index(v))
  board.play(2, board.index('Q4'))
  await analyse(controller, board, 1, {name: 'lz-analyze', args: ['B', '20']}, 700)
  await analyse(controller, board, 1, {name: 'kata-analyze', args: ['B', '20', 'ownership', 'true']}, 700)

  // Finished games: ownership agrees in sign with every stone and eye.
  for (const size of [9, 13, 19]) {
    const game = finishedGame(size, {9: 16, 13: 20, 19: 2}[size])
    await tracker.sync({komi: 7, boardsize: [size, size], history: game.moves})
    const {board: end} = game
    for (const colour of [1, 2]) {
      const last = await analyse(controller, end, colour,
        {name: 'kata-analyze', args: [colour === 1 ? 'B' : 'W', '20', 'ownership', 'true']}, 600)
      let agree = 0, points = 0
      end.cells.forEach((cell, i) => {
        const owner = cell || (end.eye(1, i) ? 1 : end.eye(2, i) ? 2 : 0)
        if (!owner) return
        ++points
        if (Math.sign(last.ownership[i]) === (owner === colour ? 1 : -1)) ++agree
      })
      trace(`${size} ${colour} agree ${agree} of ${points}`)
      assert(points > 0)
      assert(agree === points, `${size}x${size}, ${colour === 1 ? 'Black' : 'White'} to move: ` +
        `ownership agrees with ${agree} of ${points} points`)
    }
  }

  // kata-genmove_analyze streams and then plays, answering only once.
  await tracker.sync({komi: 7, boardsize: [9, 9], history: []})
  const streamed = []
  r = await controller.sendCommand({id: 5, name: 'kata-genmove_analyze', args: ['B', '20']}, ({line}) => streamed.push(line))
  assert(!r.error && r.id === 5)
  assert(streamed.some(l => l.startsWith('info move ')), 'genmove_analyze streamed no analysis')
  assert(/^play [A-J][1-9]$/.test(streamed[streamed.length - 2]), streamed[streamed.length - 2])
  r = await send(controller, {id: 6, name: 'name'})
  assert(r.id === 6 && r.content === 'Kairo')

  await controller.stop()
  console.log('kairo gtp under @sabaki/gtp: all checks passed')
}

main().catch(e => {
  console.error(e && e.stack ? e.stack : e)
  process.exit(1)
})
